/*
 * Turns text and table cells into slices, the pieces a page flow places on pages. Measuring and
 * eliding happen when a slice is made, for the given device; its paint function merely draws at
 * the rectangle it gets. Those functions run later, so they hold copies or shared ownership of
 * what they need and do not depend on the Table or the caller's strings. paragraph() is the base
 * for wrapped text, and labelled() builds on it by adding a label to the first line.
 */
#include "textslices.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <memory>

namespace TextSlices {

namespace {

const QChar kEllipsis(0x2026);

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

// Room between the text of two cells: 2 mm.
double padding(QPaintDevice *device)
{
    return device->logicalDpiX() / 25.4 * 2;
}

} // namespace

// The ellipsis comes on top of the limit: a cut text can be maxLength + 1 characters long.
QString capped(const QString &text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    int cut = maxLength;
    // Never between the halves of a surrogate pair.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + kEllipsis;
}

QString singleLine(const QString &text, int maxLength)
{
    QString s = capped(text, maxLength);
    // Replaced one for one, so the length stays as capped() left it.
    for (QChar &c : s) {
        if (isControl(c) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return s;
}

// Gives one slice per wrapped line, so that a page can end between any two. The width is that of
// the text alone: the indent is not taken off, and a caller that indents has to do so itself, as
// labelled() does.
QVector<Slice> paragraph(const QString &text, const QFont &font, QPaintDevice *device, double indent, double width,
                         const QColor &color)
{
    QVector<Slice> out;
    QString all = text;
    // Done before the split; otherwise the carriage return would stay at the line's end and turn
    // into a space.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QString p : all.split(QLatin1Char('\n'))) {
        for (QChar &c : p) {
            if (isControl(c))
                c = QLatin1Char(' ');
        }
        // Shared by the slices of all its lines, so it lives as long as the last of them.
        auto layout = std::make_shared<QTextLayout>(p, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // A text layout aligns as told, whatever the direction.
        const bool rightToLeft = p.isRightToLeft();
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        layout->setTextOption(option);
        layout->beginLayout();
        double y = 0.0;
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0.0, y));
            y += line.height();
        }
        layout->endLayout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            Slice s;
            s.height = layout->lineAt(i).height();
            // The layout stacks its lines downwards, while each slice has a rectangle of its own.
            // Taking off line.y() cancels that offset: a line at y = 40 in the layout is drawn
            // right at rect.top().
            s.paint = [layout, i, indent, color](QPainter &painter, const QRectF &rect) {
                const QTextLine line = layout->lineAt(i);
                painter.setPen(color);
                line.draw(&painter, QPointF(rect.left() + indent, rect.top() - line.y()));
            };
            out.append(std::move(s));
        }
    }
    return out;
}

QVector<Slice> labelled(const QString &label, const QString &value, const QFont &labelFont, const QFont &valueFont,
                        QPaintDevice *device, double labelWidth, double width)
{
    // The value is wrapped in what the label leaves of the width and moved right by the label's
    // width, so its further lines stay clear of the label column.
    QVector<Slice> lines = paragraph(value, valueFont, device, labelWidth, width - labelWidth);
    const QFontMetricsF fm(labelFont, device);
    const QString shown = fm.elidedText(label, Qt::ElideRight, labelWidth - padding(device) / 2);
    const double labelHeight = fm.height();
    if (lines.isEmpty())
        lines.append(Slice::gap(labelHeight));
    Slice &first = lines.first();
    // The label may be in a larger font than the value; the first line must hold both.
    first.height = std::max(first.height, labelHeight);
    // Copied before first.paint is replaced, so that the new function can draw the value after the
    // label.
    const Slice::Paint value0 = first.paint;
    first.paint = [value0, shown, labelFont, labelWidth](QPainter &painter, const QRectF &rect) {
        painter.setFont(labelFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), rect.top(), labelWidth, rect.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        if (value0)
            value0(painter, rect);
    };
    return lines;
}

std::shared_ptr<const Slice> Table::head(const QStringList &titles) const
{
    const QFontMetricsF fm(headFont, device);
    const double pad = padding(device);
    QStringList shown;
    // Stops at the shorter of titles and widths, so surplus titles are not shown.
    for (int c = 0; c < titles.size() && c < widths.size(); ++c)
        shown << fm.elidedText(titles.at(c), Qt::ElideRight, widths.at(c) - pad);
    auto s = std::make_shared<Slice>();
    s->height = fm.height() * 1.5;
    // Keeps the head from standing alone at the foot of a page.
    s->keepWithNext = true;
    const QVector<double> w = widths;
    const QVector<Qt::Alignment> a = alignments;
    const QFont f = headFont;
    s->paint = [shown, w, a, f, pad](QPainter &painter, const QRectF &rect) {
        painter.setFont(f);
        painter.setPen(Qt::black);
        double x = rect.left();
        for (int c = 0; c < shown.size(); ++c) {
            // A column without an alignment of its own is set left. Half the padding lies on
            // either side of the text.
            painter.drawText(QRectF(x + pad / 2, rect.top(), w.at(c) - pad, rect.height()),
                             int(a.value(c, Qt::AlignLeft)) | Qt::AlignVCenter | Qt::TextSingleLine, shown.at(c));
            x += w.at(c);
        }
        QPen rule(Qt::black);
        // The padding is 2 mm, which makes the rule 0.2 mm thick on any device.
        rule.setWidthF(pad * 0.1);
        painter.setPen(rule);
        painter.drawLine(QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom()));
    };
    return s;
}

Slice Table::row(const QStringList &cells, const std::shared_ptr<const Slice> &head, const QColor &color) const
{
    const QFontMetricsF fm(font, device);
    const double pad = padding(device);
    QStringList shown;
    for (int c = 0; c < cells.size() && c < widths.size(); ++c) {
        const QString &text = cells.at(c);
        const double room = widths.at(c) - pad;
        // Text that fits is taken as it is; only wider text is elided.
        shown << (fm.horizontalAdvance(text) > room ? fm.elidedText(text, Qt::ElideRight, room) : text);
    }
    Slice s;
    s.height = fm.height() * 1.25;
    // The rows of a table point to one shared head, which can be drawn again where the table goes
    // on to another page.
    s.repeatedHead = head;
    // Counts as one table row; heads and paragraph lines do not set this.
    s.rows = 1;
    const QVector<double> w = widths;
    const QVector<Qt::Alignment> a = alignments;
    const QFont f = font;
    s.paint = [shown, w, a, f, pad, color](QPainter &painter, const QRectF &rect) {
        painter.setFont(f);
        painter.setPen(color);
        double x = rect.left();
        for (int c = 0; c < shown.size(); ++c) {
            painter.drawText(QRectF(x + pad / 2, rect.top(), w.at(c) - pad, rect.height()),
                             int(a.value(c, Qt::AlignLeft)) | Qt::AlignVCenter | Qt::TextSingleLine, shown.at(c));
            x += w.at(c);
        }
    };
    return s;
}

void add(PageFlow &flow, const QVector<Slice> &slices)
{
    for (const Slice &s : slices)
        flow.add(s);
}

} // namespace TextSlices
