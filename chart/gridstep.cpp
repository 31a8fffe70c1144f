/*
 * Picks the distance between grid lines as the first step whose width in pixels reaches the
 * minimum: both searches walk a short ascending table, then fall back to a computed multiple of
 * 50, with 0 for no grid.
 */
#include "gridstep.h"

#include <climits>
#include <cmath>

namespace {

const int pointSteps[] = {1, 2, 3, 5, 10, 20, 30, 40};
const double valueSteps[] = {0.00001, 0.0001, 0.001, 0.01, 0.1, 0.2, 0.3, 0.5, 0.8, 1, 2, 3, 5, 10, 20, 30, 40};

bool usable(double scale, double minPixels)
{
    return scale > 0 && std::isfinite(scale) && std::isfinite(minPixels);
}

} // namespace

double GridStep::multipleOf50(double scale, double minPixels)
{
    if (!usable(scale, minPixels))
        return 0;
    // At 0.5 pixels per unit and 80 pixels wanted this is ceil(80 / 25) = 4, a step of 200. A tiny
    // scale can overflow to infinity, which gives 0.
    double m = std::ceil(minPixels / (50.0 * scale));
    if (!std::isfinite(m))
        return 0;
    if (m < 1)
        m = 1;
    // The division may round either way by an ulp; settle on the smallest
    // multiple that really qualifies. Only one step can be off.
    if (m > 1 && (m - 1) * 50.0 * scale >= minPixels)
        m -= 1;
    else if (m * 50.0 * scale < minPixels)
        m += 1;
    return m * 50.0;
}

int GridStep::pointStep(double xScale, double minPixels)
{
    if (!usable(xScale, minPixels))
        return 0;
    for (int c : pointSteps) {
        if (c * xScale >= minPixels)
            return c;
    }
    const double c = multipleOf50(xScale, minPixels);
    // Integer division drops the remainder, leaving 2147483600; a double beyond the int range
    // would make the cast undefined.
    const double cap = (INT_MAX / 50) * 50.0;
    if (c <= 0)
        return 0;
    return c > cap ? static_cast<int>(cap) : static_cast<int>(c);
}

double GridStep::valueStep(double yScale, double minPixels)
{
    if (!usable(yScale, minPixels))
        return 0;
    for (double c : valueSteps) {
        if (c * yScale >= minPixels)
            return c;
    }
    return multipleOf50(yScale, minPixels);
}
