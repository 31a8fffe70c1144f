/*
 * Draws a curve of readings over elapsed time, with axes, grid and marks for readings that have no
 * place on the curve. paint() first scans the data for the ranges, then builds the axes, and lays
 * out the plot from the label sizes. Each reading then goes either into a ChartReduction, whose
 * runs become polylines, or into a table of marks per column. Both use the same columns, so marks
 * line up with the curve, and drawing cost follows the plot's width rather than the number of
 * readings.
 */
#include "reportchart.h"

#include "chartaxis.h"
#include "chartreduction.h"
#include "reportformat.h"
#include "reportstyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The values index the mark table in paint(), so MarkKinds must stay last as their count.
enum Mark { Over, Low, NotANumber, MarkKinds };

// Over is a triangle standing on the plot's top edge, Low one hanging from the bottom edge, and
// NotANumber a cross just below it. All stay within `size` of the plot, the band paint() keeps
// free for them. The fill takes the colour of the current pen, so the caller must set the pen
// first.
void drawMark(QPainter &painter, Mark kind, double x, const QRectF &plot, double size)
{
    QPainterPath path;
    if (kind == Over) {
        path.moveTo(x, plot.top() - size);
        path.lineTo(x - size * 0.6, plot.top());
        path.lineTo(x + size * 0.6, plot.top());
        path.closeSubpath();
        painter.fillPath(path, painter.pen().color());
    } else if (kind == Low) {
        path.moveTo(x, plot.bottom() + size);
        path.lineTo(x - size * 0.6, plot.bottom());
        path.lineTo(x + size * 0.6, plot.bottom());
        path.closeSubpath();
        painter.fillPath(path, painter.pen().color());
    } else {
        const double h = size * 0.5, y = plot.bottom() + h;
        painter.drawLine(QPointF(x - h, y - h), QPointF(x + h, y + h));
        painter.drawLine(QPointF(x - h, y + h), QPointF(x + h, y - h));
    }
}

} // namespace

int ReportChart::columns(double width, const ReportStyle &style)
{
    // At least one column, because paint() divides the plot width by this number.
    return std::max(1, int(width / style.mm(0.25)));
}

void ReportChart::paint(QPainter &painter, const QRectF &rect, const ReportStyle &style) const
{
    // Lists of unequal length are read only as far as both have entries.
    const int n = std::min(elapsed.size(), values.size());
    // Starting from inverted infinities lets the first value set both limits. If none is usable
    // they stay inverted, and the axis factories fall back to their default ranges.
    double tMin = std::numeric_limits<double>::infinity(), tMax = -tMin;
    double vMin = tMin, vMax = -tMin;
    for (int k = 0; k < n; ++k) {
        const double t = elapsed.at(k);
        if (!std::isfinite(t))
            continue;
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
        const ReadingValue &v = values.at(k);
        // Bounds, zeros and non-numbers do not stretch the value axis; they appear only as marks.
        if (v.isValid()) {
            vMin = std::min(vMin, v.value);
            vMax = std::max(vMax, v.value);
        }
    }
    const ChartAxis xAxis = ChartAxis::elapsed(tMin, tMax);
    const ChartAxis yAxis = resistance ? ChartAxis::resistance(vMin, vMax) : ChartAxis::voltage(vMin, vMax);

    painter.save();
    painter.setFont(style.small);
    const QFontMetricsF fm(style.small, style.device);
    const double lineHeight = fm.height();
    const double markSize = style.mm(1.4);

    // Keeps room above for the axis title and the upper marks, and below for the lower marks, one
    // line of time labels and the time title.
    const QRectF frame = rect.adjusted(0, lineHeight * 1.3 + markSize, 0, -(lineHeight * 2.4 + markSize));
    // The value ticks need only the height, which is already final here. Their labels then set the
    // left margin, and only after that is the plot's width known for the time ticks.
    const QVector<ChartAxis::Tick> yTicks = yAxis.ticks(std::max(2, int(frame.height() / (lineHeight * 1.8))));
    double labelWidth = fm.horizontalAdvance(QStringLiteral("100 kΩ"));
    for (const ChartAxis::Tick &t : yTicks)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(t.label));
    // Very long labels may take at most a quarter of the width; what does not fit is elided when
    // drawn.
    labelWidth = std::min(labelWidth, rect.width() / 4);
    const QRectF plot = frame.adjusted(labelWidth + style.mm(2), 0, -style.mm(2), 0);
    // The width of one time label plus spacing, used both to limit the number of labels and as the
    // width of each label's box.
    const double stepWidth = fm.horizontalAdvance(QStringLiteral("00:00:00")) * 1.6;
    const QVector<ChartAxis::Tick> xTicks = xAxis.ticks(std::max(2, int(plot.width() / stepWidth)));

    // Titles of the axes.
    painter.setPen(style.ink);
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop,
                     resistance ? ReportFormat::tr("Resistance (logarithmic)") : ReportFormat::tr("Voltage (V)"));
    painter.drawText(QRectF(plot.left(), rect.bottom() - lineHeight, plot.width(), lineHeight),
                     Qt::AlignRight | Qt::AlignBottom,
                     xAxis.upper() >= 3600 ? ReportFormat::tr("Time since time zero (h:min:s)")
                                           : ReportFormat::tr("Time since time zero (min:s)"));

    // Grid and labels.
    QPen gridPen(style.grid);
    gridPen.setWidthF(style.mm(0.1));
    QPen minorPen(style.grid.lighter(112));
    minorPen.setWidthF(style.mm(0.06));
    for (const ChartAxis::Tick &t : yTicks) {
        const double y = plot.bottom() - t.fraction * plot.height();
        painter.setPen(t.label.isEmpty() ? minorPen : gridPen);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (!t.label.isEmpty()) {
            painter.setPen(style.ink);
            painter.drawText(QRectF(rect.left(), y - lineHeight / 2, labelWidth, lineHeight),
                             Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(t.label, Qt::ElideRight, labelWidth));
        }
    }
    for (const ChartAxis::Tick &t : xTicks) {
        const double x = plot.left() + t.fraction * plot.width();
        painter.setPen(gridPen);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(style.ink);
        // Centred under its line, but never beyond the chart's sides.
        const double left = std::clamp(x - stepWidth / 2, rect.left(), rect.right() - stepWidth);
        painter.drawText(QRectF(left, plot.bottom() + markSize, stepWidth, lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, t.label);
    }
    QPen framePen(style.ink);
    framePen.setWidthF(style.mm(0.2));
    painter.setPen(framePen);
    painter.drawRect(plot);

    // The curve, reduced to the plot's columns, and the marks.
    const int columns = ReportChart::columns(plot.width(), style);
    ChartReduction reduction;
    // One flag per kind and column, so a thousand over-range readings in one column draw a single
    // mark.
    std::vector<std::vector<bool>> marked(MarkKinds, std::vector<bool>(std::size_t(columns), false));
    for (int k = 0; k < n; ++k) {
        const double xf = xAxis.fraction(elapsed.at(k));
        // A reading without a usable time has no column, so it gets no mark either, but it still
        // interrupts the curve.
        if (!std::isfinite(xf)) {
            reduction.breakLine();
            continue;
        }
        // The last reading has fraction 1, which would give the index `columns`; the clamp puts it
        // in the last column. With 200 columns, fraction 0.5 gives column 100.
        const int column = std::clamp(int(xf * columns), 0, columns - 1);
        const ReadingValue &v = values.at(k);
        const double yf = v.isValid() ? yAxis.fraction(v.value) : std::nan("");
        if (std::isfinite(yf)) {
            reduction.add(column, std::clamp(yf, 0.0, 1.0));
            continue;
        }
        // Breaks the curve here, so that no line bridges a reading that has no usable value.
        reduction.breakLine();
        // Low takes what is left over, so zero readings are marked like under-range ones.
        const Mark kind = v.state == ReadingValue::State::OverRange ? Over
            : v.state == ReadingValue::State::NotANumber           ? NotANumber
                                                                   : Low;
        marked[kind][std::size_t(column)] = true;
    }

    const double columnWidth = plot.width() / columns;
    QPen curvePen(style.curve);
    curvePen.setWidthF(style.mm(0.3));
    curvePen.setJoinStyle(Qt::RoundJoin);
    curvePen.setCapStyle(Qt::RoundCap);
    painter.setPen(curvePen);
    painter.setBrush(Qt::NoBrush);
    QPolygonF line;
    // Draws the piece collected so far and empties it. A piece of one vertex has no length as a
    // line, so it is drawn as a dot; an empty piece draws nothing.
    const auto flush = [&] {
        if (line.size() == 1) {
            const double r = style.mm(0.35);
            painter.save();
            painter.setBrush(style.curve);
            painter.drawEllipse(line.first(), r, r);
            painter.restore();
        } else if (line.size() > 1) {
            painter.drawPolyline(line);
        }
        line.clear();
    };
    const auto yAt = [&](double f) { return plot.bottom() - f * plot.height(); };
    for (const ChartReduction::Run &r : reduction.runs()) {
        // A run that is not joined starts a new piece, so the previous one must be drawn before
        // its vertices are added.
        if (!r.joined)
            flush();
        const double x = plot.left() + (r.column + 0.5) * columnWidth;
        line << QPointF(x, yAt(r.first));
        // A flat run needs one vertex. Otherwise all four share one x: first 0.2, lowest 0.1,
        // highest 0.9 and last 0.4 draw a vertical stroke from 0.1 to 0.9 and leave the line at
        // 0.4.
        if (r.min != r.max) {
            line << QPointF(x, yAt(r.min)) << QPointF(x, yAt(r.max));
            line << QPointF(x, yAt(r.last));
        }
    }
    // The loop draws a piece only when the next one begins, so the last piece is still waiting
    // here.
    flush();

    // Drawn after the curve, so the marks lie on top; drawMark() takes its colour from this pen.
    QPen markPen(style.fail);
    markPen.setWidthF(style.mm(0.25));
    painter.setPen(markPen);
    for (int kind = 0; kind < MarkKinds; ++kind) {
        for (int c = 0; c < columns; ++c) {
            if (marked[std::size_t(kind)][std::size_t(c)])
                drawMark(painter, Mark(kind), plot.left() + (c + 0.5) * columnWidth, plot, markSize);
        }
    }
    painter.restore();
}
