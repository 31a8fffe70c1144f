/*
 * Keeps one curve's points beside a pyramid of their values, and derives from the visible range
 * what drawing and mouse handling need. Both stores change together, since an index must mean the
 * same point in each. New scales must be set before computeScreenPoints(), which freezes scale and
 * count for the lookups.
 */
#include "chartline.h"

#include "chartpoint.h"
#include "dmmchart.h"

#include <cmath>

ChartLine::ChartLine(const QColor &color, DMMChart *owner)
    : color_(color), owner_(owner)
{
}

ChartLine::~ChartLine()
{
    qDeleteAll(points_);
}

void ChartLine::append(ChartPoint *point)
{
    points_.append(point);
    values_.append(point->value);
}

void ChartLine::clear()
{
    qDeleteAll(points_);
    points_.clear();
    values_.clear();
}

void ChartLine::visibleRange(int &first, int &last) const
{
    if (owner_) {
        first = owner_->firstIndex();
        last = owner_->lastIndex();
    } else {
        first = 0;
        last = points_.size() - 1;
    }
    if (first < 0)
        first = 0;
    if (last > points_.size() - 1)
        last = points_.size() - 1;
}

void ChartLine::computeRange()
{
    // Starting at 0 keeps 0 in the range: values from 5 to 9 give 0 to 9.
    minValue_ = 0;
    maxValue_ = 0;
    int first = 0;
    int last = -1;
    visibleRange(first, last);
    const MinMaxPyramid::Range r = values_.range(first, last);
    if (r.isEmpty())
        return;
    if (r.max > maxValue_)
        maxValue_ = r.max;
    if (r.min < minValue_)
        minValue_ = r.min;
}

void ChartLine::computeScreenPoints()
{
    int first = 0;
    int last = -1;
    visibleRange(first, last);
    screenCount_ = last >= first ? last - first + 1 : 0;
    screenScale_ = xScale_;
}

void ChartLine::setScales(double xScale, double yScale)
{
    xScale_ = xScale;
    yScale_ = yScale;
}

int ChartLine::screenPoint(int k) const
{
    const double x = std::floor(k * screenScale_ + 0.5);
    // Negated so that NaN is caught too, and ends at the lower bound; converting it to int would
    // be undefined.
    if (!(x < 1e9))
        return x > 0 ? 1000000000 : -1000000000;
    if (x < -1e9)
        return -1000000000;
    return static_cast<int>(x);
}

int ChartLine::firstScreenPointFrom(int x) const
{
    int lo = 0;
    int hi = screenCount_;
    // Bisection needs positions that never fall as k grows: at scale 2.5 they are 0, 3, 5, 8, and
    // x = 4 gives k = 2.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (screenPoint(mid) >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
