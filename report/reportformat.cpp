/*
 * Writes numbers, resistances and times as short texts that do not depend on the locale. Values
 * are rounded before they are split into units, so a carry reaches the larger unit. NaN becomes a
 * dash in each of the numeric formats that test for it, which lets callers pass on absent figures.
 */
#include "reportformat.h"

#include <QCoreApplication>

#include <cmath>

namespace ReportFormat {

namespace {

const QChar kOhm(0x03A9);
const QString kDash = QString(QChar(0x2014));

} // namespace

QString tr(const char *text)
{
    return QCoreApplication::translate("TestReport", text);
}

QString number(double value, int decimals)
{
    if (std::isnan(value))
        return kDash;
    QString s = QString::number(value, 'f', decimals);
    // Zeros are dropped only after a decimal point; without this test "100" would shrink to "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative such as -0.04 with one decimal rounds to "-0.0" and is trimmed to "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString ohms(double ohms)
{
    if (std::isnan(ohms))
        return kDash;
    if (std::isinf(ohms))
        return QString(ohms < 0 ? QStringLiteral("-∞ ") : QStringLiteral("∞ ")) + kOhm;
    if (ohms == 0.0)
        return QStringLiteral("0 ") + kOhm;
    static const char *const prefixes[] = { "m", "", "k", "M", "G", "T", "P" };
    const double magnitude = std::fabs(ohms);
    // 12 345 678 Ω has a logarithm of about 7.09, so the step is 2 and the result "12.35 MΩ".
    int step = int(std::floor(std::log10(magnitude) / 3.0));
    double scaled = ohms / std::pow(1000.0, step);
    // Rounding to four digits can carry into the next prefix: 999.96 kΩ.
    if (std::fabs(scaled) >= 999.95) {
        // That example becomes 0.99996 and is written "1.000 MΩ".
        ++step;
        scaled /= 1000.0;
    }
    // Also keeps the index into the prefixes within its seven entries.
    if (step < -1 || step > 5)
        return QString::number(ohms, 'e', 3) + QLatin1Char(' ') + kOhm;
    const double a = std::fabs(scaled);
    const int decimals = a >= 100 ? 1 : a >= 10 ? 2 : 3;
    return QString::number(scaled, 'f', decimals) + QLatin1Char(' ') + QLatin1String(prefixes[step + 1]) + kOhm;
}

QString shown(const ReadingRow &row, int readingKind)
{
    if (readingKind == DmmData::Voltage)
        return row.valueText + (row.isDc ? QStringLiteral(" VDC") : QStringLiteral(" VAC"));
    return row.valueText + QLatin1Char(' ') + row.unitPrefix + kOhm;
}

QString volts(double v)
{
    return number(v, 1) + QStringLiteral(" V");
}

QString elapsed(double seconds)
{
    if (!std::isfinite(seconds))
        return kDash;
    // Keeps the conversion to whole tenths far inside the integer's range.
    if (std::fabs(seconds) >= 1e12)
        return QString::number(seconds, 'g', 4) + QStringLiteral(" s");
    const bool negative = seconds < 0;
    // Tenths, rounded once, so that 59.96 s is written 1:00.
    const qint64 tenths = qint64(std::llround(std::fabs(seconds) * 10.0));
    const qint64 whole = tenths / 10;
    const qint64 h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    QString text = h > 0 ? QStringLiteral("%1:%2:%3")
                               .arg(h)
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(s, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    if (tenths % 10 != 0)
        text += QLatin1Char('.') + QString::number(tenths % 10);
    // The sign is dropped when the time rounds to zero: -0.04 s is "0:00", -29.6 s is "−0:29.6".
    return negative && tenths != 0 ? QString(QChar(0x2212)) + text : text;
}

QString duration(double seconds)
{
    if (!std::isfinite(seconds))
        return kDash;
    if (std::fabs(seconds) >= 1e12)
        return QString::number(seconds, 'g', 4) + QStringLiteral(" s");
    const qint64 tenths = qint64(std::llround(std::fabs(seconds) * 10.0));
    const qint64 whole = tenths / 10;
    const qint64 h = whole / 3600, m = whole / 60 % 60;
    // The remainder within a minute, from the same rounded tenths: 7507 s leaves 70 tenths, giving
    // "2 h 5 min 7 s".
    const double s = (tenths % 600) / 10.0;
    QString text;
    if (h > 0)
        text = QStringLiteral("%1 h %2 min ").arg(h).arg(m);
    else if (m > 0)
        text = QStringLiteral("%1 min ").arg(m);
    return text + number(s, 1) + QStringLiteral(" s");
}

// Keeps trailing zeros, unlike number(): 2 is "2.00".
QString ratio(double value)
{
    return std::isnan(value) ? kDash : QString::number(value, 'f', 2);
}

QString timePoint(double seconds)
{
    // Only whole minutes are named as such; 90 stays "90 s".
    if (seconds >= 60.0 && std::fmod(seconds, 60.0) == 0.0)
        return QStringLiteral("%1 min").arg(qint64(seconds / 60.0));
    return number(seconds, 1) + QStringLiteral(" s");
}

} // namespace ReportFormat
