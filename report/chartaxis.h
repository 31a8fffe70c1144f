#ifndef K5206_CHARTAXIS_H
#define K5206_CHARTAXIS_H

#include <QString>
#include <QVector>

// One axis of the report's chart: its range, where a value lands on it and
// its labelled and unlabelled ticks.
class ChartAxis
{
public:
    struct Tick
    {
        double fraction; // as fraction() gives it
        QString label;   // empty for a minor tick
    };

    // Whole decades from the one at or below `min` to the one at or above
    // `max` (at least one decade), labelled "1 kΩ", "10 kΩ", ... "1 TΩ";
    // over one or two decades 2 and 5 of each are labelled too.
    // Both must be positive and finite; without values 1 MΩ ... 1 TΩ.
    static ChartAxis resistance(double min, double max);
    // Round steps of 1, 2 or 5 × 10^n volts around min ... max.
    static ChartAxis voltage(double min, double max);
    // Elapsed seconds from min(0, min) to max, steps of whole seconds,
    // minutes or hours, labelled "m:ss" or "h:mm:ss".
    static ChartAxis elapsed(double min, double max);

    double lower() const { return lower_; }
    double upper() const { return upper_; }
    bool isLogarithmic() const { return log_; }

    // Where a value lands: 0 at lower(), 1 at upper(); outside for values
    // beyond; NaN for a value the axis cannot show (zero or below on a
    // logarithmic axis, NaN).
    double fraction(double value) const;

    // Ticks within the range with at most about `maxLabels` labels (at
    // least 2).
    QVector<Tick> ticks(int maxLabels) const;

    // The round step of 1, 2 or 5 × 10^n that divides `span` into at most
    // `parts`; 1 for a span that is no positive number.
    static double roundStep(double span, int parts);

    // "1 kΩ", "10 kΩ", "100 kΩ", "1 MΩ" ... for 10^exponent ohms;
    // "2 kΩ", "50 MΩ" ... for mantissa × 10^exponent.
    static QString decadeLabel(int exponent, int mantissa = 1);

private:
    enum class Kind { Decades, Volts, Seconds };
    Kind kind_ = Kind::Volts;
    bool log_ = false;
    double lower_ = 0.0; // for decades: exponents
    double upper_ = 1.0;
};

#endif
