#include "curvepainter.h"

#include "minmaxpyramid.h"

#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QVector>

#include <cmath>

bool CurveMapping::isUsable() const
{
    return xScale > 0 && std::isfinite(xScale) && yScale > 0 && std::isfinite(yScale) && bottom >= top;
}

int CurveMapping::x(long long k) const
{
    const double px = static_cast<double>(k) * xScale + left;
    // Beyond any screen: keeps the conversion defined for absurd scales.
    if (!(px < 1e9))
        return 1000000000;
    if (px < -1e9)
        return -1000000000;
    // floor, cheaper than the library call on the hot path
    const int t = static_cast<int>(px);
    return t > px ? t - 1 : t;
}

long long CurveMapping::firstRightOf(int column, long long from, long long count) const
{
    // Solve floor(k * xScale + left) > column for the smallest k, then
    // settle the rounding of the division by checking the neighbours.
    long long k = from + 1;
    const double estimate = std::ceil((column + 1.0 - left) / xScale);
    if (estimate > static_cast<double>(from) && estimate < static_cast<double>(count))
        k = static_cast<long long>(estimate);
    else if (estimate >= static_cast<double>(count))
        k = count;
    for (int step = 0; step < 4; ++step) {
        if (k > from + 1 && x(k - 1) > column)
            --k;
        else if (k < count && x(k) <= column)
            ++k;
        else
            return k;
    }
    // Rounding that far off cannot happen with a sane scale; search.
    long long lo = from;
    long long hi = count;
    while (hi - lo > 1) {
        const long long mid = lo + (hi - lo) / 2;
        if (x(mid) > column)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

int CurveMapping::y(double value) const
{
    double py = zeroY - yScale * value;
    if (!(py >= top - 1.0))
        py = top - 1.0;
    else if (py > bottom + 1.0)
        py = bottom + 1.0;
    return static_cast<int>(py);
}

namespace {

// Collects the vertices of one unbroken stretch of the curve.
class Run
{
public:
    explicit Run(QPainter &painter) : painter_(painter) { points_.reserve(4096); }

    bool isEmpty() const { return points_.isEmpty(); }
    void add(const QPoint &p) { points_.append(p); }
    void addDistinct(const QPoint &p)
    {
        if (points_.isEmpty() || points_.constLast() != p)
            points_.append(p);
    }

    void flush()
    {
        if (points_.size() == 1)
            painter_.drawPoint(points_.constFirst());
        else if (points_.size() > 1)
            painter_.drawPolyline(points_.constData(), points_.size());
        points_.clear();
    }

private:
    QPainter &painter_;
    QVector<QPoint> points_;
};

} // namespace

void CurvePainter::drawEveryVertex(QPainter &painter, const MinMaxPyramid &values, int first, int last,
                                   const CurveMapping &map)
{
    if (first < 0)
        first = 0;
    if (last > values.size() - 1)
        last = values.size() - 1;
    if (first > last || !map.isUsable())
        return;

    Run run(painter);
    for (int i = first; i <= last; ++i) {
        const double v = values.value(i);
        if (std::isfinite(v))
            run.add(QPoint(map.x(i - first), map.y(v)));
        else
            run.flush();
    }
    run.flush();
}

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Builds the reduced picture column by column.
//
// A column of few points is joined vertex by vertex, as in the full
// polyline. In a column of many points every segment between its own
// points is vertical, so together they light exactly the span between its
// extremes: that span is filled as a rectangle, which costs far less than
// stroking it. Where such a column meets its neighbours the stroke is still
// drawn, as a short piece that keeps the directions on both sides of the
// join, so that the stroker lights the same pixels there as in the full
// polyline. Columns in between get four vertices each (first point, the
// nearer extreme, the other extreme, last point) in the polyline.
class ReducedCurve
{
public:
    static constexpr int densePoints = 32;

    explicit ReducedCurve(QPainter &painter) : run_(painter) {}

    void vertex(const QPoint &at)
    {
        if (run_.isEmpty() && havePrev_)
            startRunAtPrev();
        run_.addDistinct(at);
        setPrev(at);
    }

    void gap()
    {
        run_.flush();
        havePrev_ = false;
    }

    // A column of four vertices in the polyline; yFirst/yLast are only
    // read when their point is finite.
    void moderateColumn(int x, int yHigh, int yLow, bool firstFinite, int yFirst, bool lastFinite, int yLast)
    {
        if (firstFinite)
            vertex(QPoint(x, yFirst));
        else
            run_.flush();
        const bool highFirst = !firstFinite || std::abs(yFirst - yHigh) <= std::abs(yFirst - yLow);
        run_.addDistinct(QPoint(x, highFirst ? yHigh : yLow));
        run_.addDistinct(QPoint(x, highFirst ? yLow : yHigh));
        if (lastFinite)
            vertex(QPoint(x, yLast));
        else
            gap();
    }

    void denseColumn(int x, int yHigh, int yLow, bool firstFinite, int yFirst, bool lastFinite, int yLast)
    {
        // The column's own path, equal neighbours dropped.
        int ys[4];
        int n = 0;
        const auto add = [&](int y) {
            if (n == 0 || ys[n - 1] != y)
                ys[n++] = y;
        };
        if (firstFinite)
            add(yFirst);
        const bool highFirst = !firstFinite || std::abs(yFirst - yHigh) <= std::abs(yFirst - yLow);
        add(highFirst ? yHigh : yLow);
        add(highFirst ? yLow : yHigh);
        if (lastFinite)
            add(yLast);
        spans_.append(QRect(x, yHigh, 1, yLow - yHigh + 1));

        if (havePrev_ && firstFinite) {
            const QPoint into(x, ys[0]);
            QPoint leave = into;
            if (n > 1)
                leave.ry() += sign(ys[1] - ys[0]) * qMin(stub, std::abs(ys[1] - ys[0]));
            if (!run_.isEmpty()) {
                // Coming from a column in the polyline: it carries the join.
                run_.add(into);
                if (leave != into)
                    run_.add(leave);
                run_.flush();
            } else {
                joins_.moveTo(stubBeforePrev());
                joins_.lineTo(prev_);
                joins_.lineTo(into);
                if (leave != into)
                    joins_.lineTo(leave);
            }
        } else {
            run_.flush();
        }

        havePrev_ = lastFinite;
        if (lastFinite) {
            prev_ = QPoint(x, ys[n - 1]);
            prevDense_ = true;
            prevArrival_ = n > 1 ? sign(ys[n - 1] - ys[n - 2]) : 0;
            prevArrivalLength_ = n > 1 ? std::abs(ys[n - 1] - ys[n - 2]) : 0;
        }
    }

    void finish(QPainter &painter)
    {
        run_.flush();
        if (!spans_.isEmpty()) {
            const QPen pen = painter.pen();
            const QBrush brush = painter.brush();
            painter.setPen(Qt::NoPen);
            painter.setBrush(pen.color());
            painter.drawRects(spans_);
            painter.setPen(pen);
            painter.setBrush(brush);
        }
        if (!joins_.isEmpty()) {
            // Flat ends: a piece ends inside a filled span, and must light
            // nothing beyond its last vertex.
            const QPen saved = painter.pen();
            QPen pen = saved;
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawPath(joins_);
            painter.setPen(saved);
        }
    }

private:
    static constexpr int stub = 2;

    void setPrev(const QPoint &at)
    {
        prev_ = at;
        havePrev_ = true;
        prevDense_ = false;
    }

    // The end of the vertical segment that arrived at prev_ in a dense
    // column, shortened to a stub; prev_ itself otherwise.
    QPoint stubBeforePrev() const
    {
        if (!prevDense_ || prevArrival_ == 0)
            return prev_;
        return QPoint(prev_.x(), prev_.y() - prevArrival_ * qMin(stub, prevArrivalLength_));
    }

    void startRunAtPrev()
    {
        const QPoint from = stubBeforePrev();
        if (from != prev_)
            run_.add(from);
        run_.add(prev_);
    }

    Run run_;
    QVector<QRect> spans_;
    QPainterPath joins_;
    // The vertex the curve left off at; for a dense column also the
    // direction and length of the segment that arrived there.
    bool havePrev_ = false;
    QPoint prev_;
    bool prevDense_ = false;
    int prevArrival_ = 0;
    int prevArrivalLength_ = 0;
};

} // namespace

void CurvePainter::drawReduced(QPainter &painter, const MinMaxPyramid &values, int first, int last,
                               const CurveMapping &map)
{
    if (first < 0)
        first = 0;
    if (last > values.size() - 1)
        last = values.size() - 1;
    if (first > last || !map.isUsable())
        return;

    const int fewPoints = 4;
    const int count = last - first + 1;
    ReducedCurve curve(painter);
    int k = 0;
    while (k < count) {
        const int column = map.x(k);
        const int end = static_cast<int>(map.firstRightOf(column, k, count));
        // The next column most likely spans as many points as this one.
        if (end < count)
            values.prefetch(first + static_cast<int>(qMin<long long>(count - 1, 2LL * end - k)));

        if (end - k <= fewPoints) {
            for (int j = k; j < end; ++j) {
                const double v = values.value(first + j);
                if (std::isfinite(v))
                    curve.vertex(QPoint(column, map.y(v)));
                else
                    curve.gap();
            }
        } else {
            const MinMaxPyramid::Range r = values.range(first + k, first + end - 1);
            if (r.isEmpty()) {
                curve.gap();
            } else {
                const double firstValue = values.value(first + k);
                const double lastValue = values.value(first + end - 1);
                const bool firstFinite = std::isfinite(firstValue);
                const bool lastFinite = std::isfinite(lastValue);
                const int yFirst = firstFinite ? map.y(firstValue) : 0;
                const int yLast = lastFinite ? map.y(lastValue) : 0;
                if (end - k < ReducedCurve::densePoints)
                    curve.moderateColumn(column, map.y(r.max), map.y(r.min), firstFinite, yFirst, lastFinite, yLast);
                else
                    curve.denseColumn(column, map.y(r.max), map.y(r.min), firstFinite, yFirst, lastFinite, yLast);
            }
        }
        k = end;
    }
    curve.finish(painter);
}
