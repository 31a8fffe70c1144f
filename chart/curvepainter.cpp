#include "curvepainter.h"

#include "minmaxpyramid.h"

#include <QPainter>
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

void CurvePainter::drawReduced(QPainter &painter, const MinMaxPyramid &values, int first, int last,
                               const CurveMapping &map)
{
    if (first < 0)
        first = 0;
    if (last > values.size() - 1)
        last = values.size() - 1;
    if (first > last || !map.isUsable())
        return;

    // Columns of only a few points are drawn vertex by vertex.
    const int fewPoints = 4;
    const int count = last - first + 1;
    Run run(painter);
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
                    run.addDistinct(QPoint(column, map.y(v)));
                else
                    run.flush();
            }
            k = end;
            continue;
        }

        const double firstValue = values.value(first + k);
        const double lastValue = values.value(first + end - 1);
        const MinMaxPyramid::Range r = values.range(first + k, first + end - 1);
        if (r.isEmpty()) {
            run.flush();
            k = end;
            continue;
        }
        // Every segment inside the column is vertical, so together they
        // cover the span between the extremes; the segments to the
        // neighbouring columns leave from the first and the last point.
        const int yFirst = std::isfinite(firstValue) ? map.y(firstValue) : 0;
        const int yLast = std::isfinite(lastValue) ? map.y(lastValue) : 0;
        const int yHigh = map.y(r.max);
        const int yLow = map.y(r.min);
        if (std::isfinite(firstValue))
            run.addDistinct(QPoint(column, yFirst));
        else
            run.flush();
        if (std::abs(yFirst - yHigh) <= std::abs(yFirst - yLow)) {
            run.addDistinct(QPoint(column, yHigh));
            run.addDistinct(QPoint(column, yLow));
        } else {
            run.addDistinct(QPoint(column, yLow));
            run.addDistinct(QPoint(column, yHigh));
        }
        if (std::isfinite(lastValue))
            run.addDistinct(QPoint(column, yLast));
        else
            run.flush();
        k = end;
    }
    run.flush();
}
