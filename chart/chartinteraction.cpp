/*
 * Handles the mouse over the chart: moving picks the nearest point for a cursor read-out, and
 * dragging marks a rectangle that zooms in on release. The handlers change state, set dirty flags
 * and request a repaint; the drawing functions turn that state into pixels. Points are looked up
 * by the first line's screen positions, whose indices count from firstIndex_, not from the line's
 * first point.
 */
#include "dmmchart.h"

#include "datetimetext.h"
#include "qtcompat.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <cstdlib>

namespace {

const int readoutMilliseconds = 3000;

} // namespace

// Clamps to the plot area, so a drag that leaves it ends at its edge.
QPoint DMMChart::toPlot(const QPoint &widgetPos) const
{
    const int x = qMax(0, qMin(plotRect_.width(), widgetPos.x() - plotRect_.left()));
    const int y = qMax(0, qMin(plotRect_.height(), widgetPos.y() - plotRect_.top()));
    return QPoint(x, y);
}

// Index among the visible points, or -1 when there are none; x beyond the last point gives the
// last.
int DMMChart::nearestIndex(int x) const
{
    const ChartLine *series = lines_.first();
    const int n = series->screenPointCount();
    if (n == 0)
        return -1;
    const int i = series->firstScreenPointFrom(x);
    if (i == n)
        return n - 1;
    const int si = series->screenPoint(i);
    if (si == x)
        return i;
    const int p = i > 0 ? i - 1 : 0;
    const long long dp = std::llabs(static_cast<long long>(series->screenPoint(p)) - x);
    const long long di = std::llabs(static_cast<long long>(si) - x);
    // A tie goes to the earlier point: with points at 10 and 14, x = 12 gives the one at 10.
    return dp > di ? i : p;
}

void DMMChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint plotPos = toPlot(QtCompat::eventPos(event));
    if (dragging_) {
        dragEnd_ = plotPos;
        selectionDirty_ = true;
        update();
    } else {
        const int k = nearestIndex(plotPos.x());
        cursorVisible_ = k != cursorIndex_ && k != -1;
        if (cursorVisible_) {
            cursorIndex_ = k;
            readoutTimer_.start(readoutMilliseconds);
            cursorDirty_ = true;
            update();
        }
    }
    QFrame::mouseMoveEvent(event);
}

void DMMChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasData()) {
        // With no index kept, the next move shows the read-out even over the same point.
        cursorIndex_ = -1;
        cursorVisible_ = false;
        cursorDirty_ = true;
        update();
        if (!dragging_) {
            dragging_ = true;
            dragStart_ = toPlot(QtCompat::eventPos(event));
            // A release without a move must not measure against where the
            // previous drag ended.
            dragEnd_ = dragStart_;
        }
    }
    QFrame::mousePressEvent(event);
}

void DMMChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragging_) {
        if (dragEnd_.x() > dragStart_.x() && dragEnd_.y() > dragStart_.y()) {
            const ChartLine *series = lines_.first();
            const int n = series->screenPointCount();
            int a = -1;
            int b = -1;
            const int i = series->firstScreenPointFrom(dragStart_.x());
            if (i < n)
                a = i;
            const int j = series->firstScreenPointFrom(dragEnd_.x());
            // The last point left of the drag's end, but at least 1, so that a zoom from point 0
            // can span two points.
            if (j < n)
                b = qMax(j - 1, 1);
            if (b == -1 || b > n - 1)
                b = n - 1;
            if (a == -1)
                a = 0;
            if (b - a > 0) {
                zoomed_ = true;
                // Both offsets count from the old firstIndex_, so lastIndex_ must be set first:
                // from 100, a = 5 and b = 20 give 105 to 120.
                lastIndex_ = firstIndex_ + b;
                firstIndex_ = firstIndex_ + a;
            }
        } else {
            // A plain click, or a drag not going both right and down, ends the zoom.
            zoomed_ = false;
        }
        dragging_ = false;
        axesDirty_ = true;
        update();
    }
    QFrame::mouseReleaseEvent(event);
}

// Keeps cursorIndex_, so moving on over the same point does not bring the read-out back; another
// point does.
void DMMChart::slotTmrIndicatorTimeout()
{
    cursorVisible_ = false;
    update();
}

void DMMChart::drawSelection(QPainter &painter)
{
    const int L = plotRect_.left();
    const int T = plotRect_.top();
    QPolygon outline;
    outline << QPoint(L + dragStart_.x(), T + dragStart_.y()) << QPoint(L + dragEnd_.x(), T + dragStart_.y())
            << QPoint(L + dragEnd_.x(), T + dragEnd_.y()) << QPoint(L + dragStart_.x(), T + dragEnd_.y());
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline);
}

void DMMChart::drawCursor(QPainter &painter)
{
    const ChartLine *series = lines_.first();
    if (!hasData() || cursorIndex_ == -1)
        return;
    const int n = series->screenPointCount();
    if (n == 0)
        return;
    if (cursorIndex_ >= n)
        cursorIndex_ = n - 1;

    const int T = plotRect_.top();
    const int R = plotRect_.right();
    const int B = plotRect_.bottom();
    painter.setPen(QPen(cursorColor_, 1, Qt::SolidLine));
    int x = plotRect_.left() + series->screenPoint(cursorIndex_);
    painter.drawLine(x, T, x, B);

    painter.setFont(font());
    const QFontMetrics fm(painter.font());
    const int h = fm.height();
    int y = T;
    readoutText_.clear();
    for (const ChartLine *line : qAsConst(lines_)) {
        const long long index = static_cast<long long>(firstIndex_) + cursorIndex_;
        if (index < 0 || index >= line->pointCount())
            continue;
        const ChartPoint *point = line->points().at(static_cast<int>(index));
        const QString text =
            QStringLiteral("%1: %2\r\n").arg(DateTimeText::time(point->time()), point->label().toString());
        readoutText_.append(text.trimmed());
        const int w = fm.horizontalAdvance(text);
        // Text that would reach the right edge goes left of the cursor. x carries over, so a
        // further line's text is placed from where the previous one began, one row higher.
        if (x + 2 + w >= R)
            x = x - 2 - w;
        else
            x = x + 2;
        painter.drawText(QRect(x, y - h, w, h), Qt::AlignCenter, text);
        y = y - h + 1;
    }
}
