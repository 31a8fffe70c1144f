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
    const double px = std::floor(static_cast<double>(k) * xScale + left);
    // Beyond any screen: keeps the conversion defined for absurd scales.
    if (px > 1e9)
        return 1000000000;
    if (px < -1e9)
        return -1000000000;
    return static_cast<int>(px);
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

int CurvePainter::nextColumnStart(const CurveMapping &map, int k, int count)
{
    const int column = map.x(k);
    // Gallop, then halve: x(k) never decreases with k.
    long long lo = k;
    long long hi = k;
    long long step = 1;
    for (;;) {
        hi = lo + step;
        if (hi >= count) {
            hi = count;
            break;
        }
        if (map.x(hi) > column)
            break;
        lo = hi;
        step *= 2;
    }
    while (hi - lo > 1) {
        const long long mid = lo + (hi - lo) / 2;
        if (map.x(mid) > column)
            hi = mid;
        else
            lo = mid;
    }
    return static_cast<int>(hi);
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
        const int end = nextColumnStart(map, k, count);
        const int column = map.x(k);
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
