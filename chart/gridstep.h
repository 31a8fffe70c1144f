#ifndef K5206_GRIDSTEP_H
#define K5206_GRIDSTEP_H

// The distances between grid lines of the chart axes. Both searches end for
// every input: a scale of zero, a negative one or NaN gives 0 (no grid), and
// the multiples of 50 are computed directly rather than counted up.
class GridStep
{
public:
    // Points between two x labels: the first of 1, 2, 3, 5, 10, 20, 30, 40,
    // else the smallest multiple of 50, that spans at least minPixels at
    // xScale pixels per point. Capped at the largest int multiple of 50.
    static int pointStep(double xScale, double minPixels = 80.0);

    // Value units between two y labels: the first of 0.00001 ... 40, else the
    // smallest multiple of 50, that spans at least minPixels at yScale pixels
    // per value unit.
    static double valueStep(double yScale, double minPixels = 30.0);

    // The smallest multiple of 50 with multiple * scale >= minPixels, or 0
    // when none exists (scale not positive) ; in double, as huge multiples
    // do not fit an int.
    static double multipleOf50(double scale, double minPixels);
};

#endif
