#ifndef K5206_CHARTLINE_H
#define K5206_CHARTLINE_H

#include "minmaxpyramid.h"

#include <QColor>
#include <QList>
#include <QObject>

class ChartPoint;
class DMMChart;

// One curve of a chart: the points it owns in arrival order, its pen colour,
// and what the chart's last full redraw derived from them (range of the
// visible values, scales, screen positions). The values are also kept in a
// block pyramid so that ranges and the drawing never walk all points.
class ChartLine : public QObject
{
    Q_OBJECT

public:
    // Without an owner every point is visible.
    ChartLine(const QColor &color, DMMChart *owner);
    ~ChartLine() override;

    const QList<ChartPoint *> &points() const { return points_; }
    int pointCount() const { return points_.size(); }
    const MinMaxPyramid &values() const { return values_; }

    // Takes ownership of the point.
    void append(ChartPoint *point);
    // Deletes every point.
    void clear();

    // Extremes of the visible values, widened to include 0.
    void computeRange();
    // Takes the visible range and the present x scale as the screen
    // positions that the mouse handling reads until the next full redraw.
    void computeScreenPoints();

    QColor color() const { return color_; }
    DMMChart *owner() const { return owner_; }
    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setScales(double xScale, double yScale);

    // Screen positions: entry k is the x distance in pixels of visible point
    // k from the plot area's left edge, trunc(k * xScale + 0.5), computed
    // from the index rather than stored.
    int screenPointCount() const { return screenCount_; }
    int screenPoint(int k) const;
    // The first k whose screen position is at least x; screenPointCount()
    // when there is none.
    int firstScreenPointFrom(int x) const;

    // The visible index range, clipped to the points there are; first > last
    // when nothing is visible.
    void visibleRange(int &first, int &last) const;

private:
    QList<ChartPoint *> points_;
    MinMaxPyramid values_;
    QColor color_;
    double minValue_ = 0;
    double maxValue_ = 0;
    double xScale_ = 0;
    double yScale_ = 0;
    DMMChart *owner_;
    int screenCount_ = 0;
    double screenScale_ = 0;
};

#endif
