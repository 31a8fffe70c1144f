/*
 * Scales the magnitude to thousands or millions, then formats it with QString::number, which
 * writes in the C locale.
 */
#include "valuelabel.h"

#include <cmath>

QString ValueLabel::text(double magnitude, int decimals, bool negative)
{
    if (decimals < 0)
        decimals = 0;
    else if (decimals > 15)
        decimals = 15;

    double number = magnitude;
    QString suffix;
    if (magnitude >= 1000000.0) {
        number = magnitude / 1000000.0;
        suffix = QStringLiteral("M");
    } else if (magnitude >= 1000.0) {
        number = magnitude / 1000.0;
        suffix = QStringLiteral("k");
    }
    // The sign comes after the suffix is chosen, as the thresholds compare magnitudes: 2500 with
    // one decimal gives "-2.5k" when negative.
    if (negative)
        number = -number;

    // Fixed notation of an absurd magnitude would run to hundreds of digits.
    if (std::fabs(number) >= 1e15)
        return QString::number(number, 'e', decimals) + suffix;
    return QString::number(number, 'f', decimals) + suffix;
}
