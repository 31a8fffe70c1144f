/*
 * Lays a report out completely when it is constructed and afterwards only paints. The input is
 * reduced to a selection and figures, the sections fill the flow in reading order, and the flow is
 * then split into pages that stay fixed. Page indexes count from zero, and the number of pages is
 * known before the first is painted, which the footer needs.
 */
#include "reportdocument.h"

#include "reportcontent.h"
#include "reportformat.h"
#include "testreport.h"
#include "textslices.h"

#include <QFontMetricsF>
#include <QPainter>

// The members are initialized in the order of their declaration, and later ones use earlier ones:
// the figures need the selection, the flow needs the style's page height. Keep that order in the
// class.
ReportDocument::ReportDocument(const ReportInput &input, QPaintDevice *device)
    : style_(device)
    , selection_(TestSelection::select(input.rows, input.readingKind))
    , figures_(TestFigures::compute(input, selection_))
    , title_(ReportContent::title(input))
    , flow_(style_.content.height())
{
    const QString asset = TextSlices::singleLine(input.details.asset, ReportContent::kMaxDetail).trimmed();
    footer_ = asset.isEmpty() ? title_ : title_ + QStringLiteral(" · ") + asset;

    const ReportContent::Context c { input, selection_, figures_, style_ };
    ReportContent::header(flow_, c);
    ReportContent::test(flow_, c);
    ReportContent::assessment(flow_, c);
    ReportContent::chart(flow_, c);
    ReportContent::rows(flow_, c);
    ReportContent::signatures(flow_, c);
    // Must follow the last section.
    pages_ = flow_.pages();
}

// Counts cumulatively. An index past the end gives the total, a negative one gives 0.
int ReportDocument::rowsThrough(int index) const
{
    int rows = 0;
    for (int p = 0; p <= index && p < pages_.size(); ++p) {
        for (const PageFlow::Placed &placed : pages_.at(p))
            rows += placed.slice->rows;
    }
    return rows;
}

void ReportDocument::paintPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= pages_.size())
        return;
    const QRectF &content = style_.content;
    painter.save();
    for (const PageFlow::Placed &placed : pages_.at(index)) {
        const QRectF rect(content.left(), content.top() + placed.y, content.width(), placed.slice->height);
        // Restores pen, font and clip after each slice, so none affects the next.
        painter.save();
        // A slice taller than the page is cut at the content's bottom.
        if (rect.bottom() > content.bottom())
            painter.setClipRect(content.adjusted(-style_.mm(5), -style_.mm(5), style_.mm(5), 0));
        placed.slice->paint(painter, rect);
        painter.restore();
    }

    // The footer: what the report is on the left, the page on the right.
    const QRectF &footer = style_.footer;
    QPen rule(style_.faint);
    rule.setWidthF(style_.mm(0.1));
    painter.setPen(rule);
    painter.drawLine(footer.topLeft(), footer.topRight());
    painter.setFont(style_.small);
    painter.setPen(style_.faint);
    const QString page = ReportFormat::tr("page %1 of %2").arg(index + 1).arg(pages_.size());
    const QFontMetricsF fm(style_.small, style_.device);
    // The page number gets its room first; the text on the left is shortened to what remains.
    const double pageWidth = fm.horizontalAdvance(page) + style_.mm(2);
    painter.drawText(QRectF(footer.right() - pageWidth, footer.top(), pageWidth, footer.height()),
                     Qt::AlignRight | Qt::AlignVCenter, page);
    painter.drawText(QRectF(footer.left(), footer.top(), footer.width() - pageWidth - style_.mm(4), footer.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(footer_, Qt::ElideRight, footer.width() - pageWidth - style_.mm(4)));
    painter.restore();
}
