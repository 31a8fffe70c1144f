#ifndef K5206_READINGVALUE_H
#define K5206_READINGVALUE_H

#include "readingrow.h"

// What a row's reading is worth to the figures of a report: a usable value,
// or the reason it is left out of them.
struct ReadingValue
{
    enum class State {
        Valid,
        Zero,        // a resistance of zero (or below): the meter measured nothing
        OverRange,   // the meter shows '>' in front: the value is a lower bound
        UnderRange,  // '<' in front: the value is an upper bound
        NotANumber,  // NaN or infinite, also after scaling
    };

    State state = State::NotANumber;
    // Ohms for a resistance, volts for a voltage; for an over- or
    // under-range reading the bound the meter shows; NaN when not a number.
    double value = 0.0;

    bool isValid() const { return state == State::Valid; }

    // numericValue × 1000^unitExponent, classified.
    static ReadingValue resistance(const ReadingRow &row);
    // numericValue in volts, classified; zero is a valid voltage.
    static ReadingValue voltage(const ReadingRow &row);
    // resistance() or voltage() by the row's kind of report.
    static ReadingValue of(const ReadingRow &row, int readingKind);

    // The range sign a value text shows first (after blanks): OverRange
    // for '>', UnderRange for '<', else Valid.
    static State rangeSign(const QString &valueText);
};

#endif
