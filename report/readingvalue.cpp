/*
 * Classifies a row's number as usable or not, combining the stored value with the range sign in
 * its text. Both classifiers test in a fixed order: finiteness, then range sign, and for a
 * resistance also zero, so the first reason that applies decides the state.
 */
#include "readingvalue.h"

#include <cmath>

ReadingValue::State ReadingValue::rangeSign(const QString &valueText)
{
    for (const QChar c : valueText) {
        // Only blanks may precede the sign; any other character ends the search, so a later '>' or
        // '<' does not count.
        if (c == QLatin1Char(' '))
            continue;
        if (c == QLatin1Char('>'))
            return State::OverRange;
        if (c == QLatin1Char('<'))
            return State::UnderRange;
        break;
    }
    return State::Valid;
}

ReadingValue ReadingValue::resistance(const ReadingRow &row)
{
    // The same scaling the tables and charts use, in double precision.
    const double ohms = row.numericValue * std::pow(10.0, 3.0 * row.unitExponent);
    if (!std::isfinite(ohms))
        return { State::NotANumber, std::nan("") };
    const State sign = rangeSign(row.valueText);
    if (sign != State::Valid)
        return { sign, ohms };
    // Tested after the sign, so a zero shown with '<' stays UnderRange and keeps its bound.
    if (ohms <= 0.0)
        return { State::Zero, ohms };
    return { State::Valid, ohms };
}

ReadingValue ReadingValue::voltage(const ReadingRow &row)
{
    const double volts = row.numericValue;
    if (!std::isfinite(volts))
        return { State::NotANumber, std::nan("") };
    const State sign = rangeSign(row.valueText);
    if (sign != State::Valid)
        return { sign, volts };
    return { State::Valid, volts };
}

ReadingValue ReadingValue::of(const ReadingRow &row, int readingKind)
{
    return readingKind == DmmData::Voltage ? voltage(row) : resistance(row);
}
