/*
 * Turns a value range into a chart axis: rounded limits, a 0 to 1 position for a value, and
 * labelled ticks. The three factories choose the kind and limits, and fraction() and ticks() then
 * work from those. On a decade axis the limits are exponents of ten, not ohms, so both methods
 * treat that kind separately. Every factory leaves the upper limit above the lower, which the
 * divisions in fraction() and ticks() rely on.
 */
#include "chartaxis.h"

#include "reportformat.h"

#include <algorithm>
#include <cmath>

namespace {

// Ticks an axis draws at most, whatever the range: a range of any width
// costs the same.
constexpr int kMaxTicks = 400;

} // namespace

double ChartAxis::roundStep(double span, int parts)
{
    const double raw = span / std::max(parts, 1);
    // Written as a negation so that NaN is caught too; log10 below needs a positive finite number.
    if (!(raw > 0.0) || !std::isfinite(raw))
        return 1.0;
    // The power of ten at or below raw. A span of 7 in 4 parts gives raw 1.75 and magnitude 1, so
    // the step is 2; raw 7 passes 5 and ends at 10.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 5.0 }) {
        if (m * magnitude >= raw)
            return m * magnitude;
    }
    return 10.0 * magnitude;
}

ChartAxis ChartAxis::resistance(double min, double max)
{
    ChartAxis a;
    a.kind_ = Kind::Decades;
    a.log_ = true;
    // An empty data set arrives here as min = +infinity and max = -infinity and takes the default
    // range.
    if (!(min > 0.0) || !(max >= min) || !std::isfinite(max)) {
        a.lower_ = 6;
        a.upper_ = 12;
        return a;
    }
    a.lower_ = std::floor(std::log10(min));
    a.upper_ = std::ceil(std::log10(max));
    // A single value on an exact decade, such as 1e6, gives 6 for both limits; one more decade
    // keeps the range from being empty.
    if (a.upper_ <= a.lower_)
        a.upper_ = a.lower_ + 1;
    return a;
}

ChartAxis ChartAxis::voltage(double min, double max)
{
    ChartAxis a;
    a.kind_ = Kind::Volts;
    if (!std::isfinite(min) || !std::isfinite(max) || max < min) {
        a.lower_ = 0;
        a.upper_ = 1;
        return a;
    }
    // Equal limits would give a zero-width range. For 100 V the margin is 5, so the range becomes
    // 95 to 105 before rounding.
    if (max == min) {
        const double margin = std::max(1.0, std::fabs(min) * 0.05);
        min -= margin;
        max += margin;
    }
    // Halving each limit first keeps the difference finite for huge values. Half the span in 4
    // parts is the whole span in 8: 95 to 105 gives raw 1.25, step 2 and limits 94 to 106.
    const double step = roundStep(max / 2 - min / 2, 4);
    const double lower = std::floor(min / step) * step;
    const double upper = std::ceil(max / step) * step;
    // Rounding outwards can overflow near the ends of the double range; the unrounded limits then
    // stay in use.
    const bool rounded = std::isfinite(lower) && std::isfinite(upper) && upper - lower > 0;
    a.lower_ = rounded ? lower : min;
    a.upper_ = rounded ? upper : max;
    return a;
}

ChartAxis ChartAxis::elapsed(double min, double max)
{
    ChartAxis a;
    a.kind_ = Kind::Seconds;
    a.lower_ = std::isfinite(min) ? std::min(0.0, min) : 0.0;
    a.upper_ = std::isfinite(max) && max > a.lower_ ? max : a.lower_ + 1.0;
    return a;
}

double ChartAxis::fraction(double value) const
{
    if (log_) {
        if (!(value > 0.0))
            return std::nan("");
        return (std::log10(value) - lower_) / (upper_ - lower_);
    }
    if (std::isnan(value))
        return std::nan("");
    // Halves keep the difference finite at the ends of the double range.
    return (value / 2 - lower_ / 2) / (upper_ / 2 - lower_ / 2);
}

QString ChartAxis::decadeLabel(int exponent, int mantissa)
{
    static const char *const prefixes[] = { "m", "", "k", "M", "G", "T", "P" };
    // Rounds towards minus infinity, so that digits stays 0 to 2 for negative exponents: -1 gives
    // step -1 and digits 2, hence 100 with prefix "m".
    const int step = exponent >= 0 ? exponent / 3 : -((-exponent + 2) / 3);
    const int digits = exponent - 3 * step;
    if (step < -1 || step > 5)
        return QStringLiteral("%1e%2 ").arg(mantissa).arg(exponent) + QChar(0x03A9);
    const int shown = mantissa * (digits == 0 ? 1 : digits == 1 ? 10 : 100);
    return QString::number(shown) + QLatin1Char(' ') + QLatin1String(prefixes[step + 1]) + QChar(0x03A9);
}

QVector<ChartAxis::Tick> ChartAxis::ticks(int maxLabels) const
{
    maxLabels = std::max(maxLabels, 2);
    QVector<Tick> out;
    if (kind_ == Kind::Decades) {
        const int lo = int(lower_), hi = int(upper_);
        const int decades = hi - lo;
        // Decades per label, rounded up: 13 decades with 5 labels give 3, so every third decade is
        // labelled.
        const int every = std::max(1, (decades + maxLabels - 1) / maxLabels);
        const bool minor = every == 1 && decades <= 12;
        for (int e = lo; e <= hi && out.size() < kMaxTicks; ++e) {
            if ((e - lo) % every == 0)
                out.append({ double(e - lo) / decades, decadeLabel(e) });
            else if (decades <= kMaxTicks)
                out.append({ double(e - lo) / decades, QString() });
            if (minor && e < hi) {
                for (int m = 2; m <= 9; ++m) {
                    const bool labelled = decades <= 2 && (m == 2 || m == 5);
                    out.append({ (e - lo + std::log10(double(m))) / decades,
                                 labelled ? decadeLabel(e, m) : QString() });
                }
            }
        }
        return out;
    }

    double step;
    if (kind_ == Kind::Seconds) {
        static const double steps[] = { 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400 };
        const double span = upper_ - lower_;
        step = 0;
        for (double s : steps) {
            // Takes the first step that needs few enough intervals: 600 s with 6 labels skips 60
            // (10 intervals) and takes 120 (5).
            if (span / s <= maxLabels) {
                step = s;
                break;
            }
        }
        if (step == 0)
            step = 86400 * roundStep(span / 86400, maxLabels);
    } else {
        // Half the span over half the labels gives the step of the whole span without overflow; an
        // odd maxLabels rounds down to a coarser step.
        step = roundStep(upper_ / 2 - lower_ / 2, maxLabels / 2);
    }
    // Decimals needed to show the step: 0.5 gives 1, 0.02 gives 2, and steps of 1 or more give 0.
    const int decimals = kind_ == Kind::Volts ? std::clamp(int(-std::floor(std::log10(step))), 0, 6) : 0;
    const double first = std::ceil(lower_ / step);
    for (int k = 0; k < kMaxTicks; ++k) {
        // Multiplying from the first whole step avoids adding up rounding errors; the small
        // tolerance below keeps a tick that lands on the upper limit.
        const double v = (first + k) * step;
        if (!(v <= upper_ + step * 1e-9))
            break;
        const QString label = kind_ == Kind::Seconds ? ReportFormat::elapsed(v) : ReportFormat::number(v, decimals);
        out.append({ fraction(v), label });
    }
    return out;
}
