#ifndef K5206_CURVEPAINTER_H
#define K5206_CURVEPAINTER_H

class MinMaxPyramid;
class QPainter;

// Where the visible points of a series land on the plot: point k of the
// visible range (k = 0 for the first) sits at x = floor(k * xScale + left)
// and a value v at y = trunc(zeroY - yScale * v), held within top - 1 ..
// bottom + 1.
struct CurveMapping
{
    int left = 0;
    int zeroY = 0;
    double xScale = 0;
    double yScale = 0;
    int top = 0;
    int bottom = 0;

    bool isUsable() const;
    int x(long long k) const;
    // The first k at or after from whose x lies right of column; count when
    // there is none. Expects x(from) <= column.
    long long firstRightOf(int column, long long from, long long count) const;
    int y(double value) const;
};

// Draws the polyline of a series' points first..last with the painter's pen.
// NaN and infinite values break the line; a point standing alone between
// breaks is drawn as a dot.
class CurvePainter
{
public:
    // Joins every vertex: the reference picture, linear in the point count.
    static void drawEveryVertex(QPainter &painter, const MinMaxPyramid &values, int first, int last,
                                const CurveMapping &map);

    // The same picture from at most four vertices per pixel column (first,
    // both extremes and last of the points that fall in the column, the
    // extremes read from the block pyramid), so the cost follows the plot's
    // width rather than the number of points.
    static void drawReduced(QPainter &painter, const MinMaxPyramid &values, int first, int last,
                            const CurveMapping &map);
};

#endif
