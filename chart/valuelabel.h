#ifndef K5206_VALUELABEL_H
#define K5206_VALUELABEL_H

#include <QString>

// Text of a y-axis label: the magnitude with a "k" suffix from 1000 and an
// "M" suffix from 1,000,000, in fixed notation with the given decimals,
// negated for labels below the zero line. Independent of the user's locale.
class ValueLabel
{
public:
    static QString text(double magnitude, int decimals, bool negative = false);
};

#endif
