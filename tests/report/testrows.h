#ifndef K5206_TESTS_TESTROWS_H
#define K5206_TESTS_TESTROWS_H

#include "readingrow.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <cmath>

// Rows as the window hands them to a report: readings the way the K5206
// driver fills them.
namespace TestRows {

inline QDateTime start()
{
    return QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0));
}

// A live resistance reading shown as `text` with its prefix.
inline ReadingRow resistance(const QString &text, const QString &prefix = QStringLiteral("M"), int exponent = 2)
{
    ReadingRow r;
    r.readingKind = DmmData::Resistance;
    r.origin = DmmData::Live;
    r.valueText = text;
    QString digits = text;
    digits.remove(QLatin1Char('>')).remove(QLatin1Char('<'));
    r.numericValue = digits.toDouble();
    r.unitPrefix = prefix;
    r.unitExponent = exponent;
    r.nominalVoltage = 500;
    r.outputVoltage = 510;
    r.timeStamp = start();
    r.meterTime = start();
    r.timingInfo = { false, { 0, 0 } };
    r.compareInfo = { false, { 0, 0, 0, 0, 0 } };
    return r;
}

// The same with the meter's timer running at `seconds`.
inline ReadingRow timed(const QString &text, int seconds, const QString &prefix = QStringLiteral("M"), int exponent = 2)
{
    ReadingRow r = resistance(text, prefix, exponent);
    r.timingInfo = { true, { seconds / 60, seconds % 60 } };
    r.timeStamp = start().addSecs(seconds);
    return r;
}

inline ReadingRow stored(const QString &text, const QString &prefix = QStringLiteral("G"), int exponent = 3)
{
    ReadingRow r = resistance(text, prefix, exponent);
    r.origin = DmmData::Stored;
    r.meterTime = start().addDays(-3);
    return r;
}

inline ReadingRow voltage(double volts, int seconds, bool dc = true)
{
    ReadingRow r;
    r.readingKind = DmmData::Voltage;
    r.valueText = QString::number(volts, 'f', 1);
    r.numericValue = volts;
    r.isDc = dc;
    r.timeStamp = start().addSecs(seconds);
    return r;
}

// The resistance of a healthy winding t seconds into a test: 1.2 GΩ
// rising to about 4 GΩ, shown with three digits.
inline double healthyOhms(double t)
{
    return 1.2e9 * (1.0 + 2.4 * (1.0 - std::exp(-t / 150.0)));
}

inline ReadingRow ohmsAt(double ohms, int seconds)
{
    const int exponent = ohms >= 1e12 ? 4 : ohms >= 1e9 ? 3 : ohms >= 1e6 ? 2 : ohms >= 1e3 ? 1 : 0;
    static const char *const prefixes[] = { "", "k", "M", "G", "T" };
    const double shown = ohms / std::pow(1000.0, exponent);
    ReadingRow r = timed(QString::number(shown, 'f', shown >= 100 ? 1 : shown >= 10 ? 2 : 3), seconds,
                         QLatin1String(prefixes[exponent]), exponent);
    return r;
}

// A ten-minute polarization-index test, one reading a second, the timer
// from 0:00 to 10:00, then `after` readings with the timer stopped; the
// meter's own ratios from 1 min and 10 min when `meterRatios`.
inline QVector<ReadingRow> piTest(int after = 0, bool meterRatios = false)
{
    QVector<ReadingRow> rows;
    for (int t = 0; t <= 600 + after; ++t) {
        ReadingRow r = ohmsAt(healthyOhms(std::min(t, 600)), std::min(t, 600));
        if (t > 600) {
            r.timingInfo.first = false;
            r.timeStamp = start().addSecs(t);
            r.outputVoltage = 0;
        }
        if (meterRatios && t >= 60)
            r.absorptionRatio = 135;
        if (meterRatios && t >= 600)
            r.polarizationIndex = 250;
        rows.append(r);
    }
    return rows;
}

} // namespace TestRows

#endif
