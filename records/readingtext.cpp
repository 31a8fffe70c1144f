/*
 * Derives display texts and plot values from a reading's raw fields, without keeping any state.
 * Flag pairs are read through infoValue(), which copes with short lists, and whole numbers are
 * written through number(), which ignores the locale.
 */
#include "readingtext.h"

#include "datetimetext.h"

#include <QVariantList>

#include <cmath>

namespace ReadingText {

namespace {

// Built from its code point, so the sign does not depend on the encoding of the source file.
const QString kOhm = QString(QChar(0x03A9));

QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

int infoValue(const DmmData::Info &info, int index)
{
    const QVariantList &values = info.second;
    return index >= 0 && index < values.size() ? values.at(index).toInt() : 0;
}

// Digits 0, 4, 2 give 0 + 40 + 2 = 42. They are not range-checked: 1, 12, 3 gives 223.
qint64 slotNumber(const DmmData::Info &info)
{
    // Computed wide: a driver may hand over digits that are no digits.
    return 100 * qint64(infoValue(info, 0)) + 10 * qint64(infoValue(info, 1)) + qint64(infoValue(info, 2));
}

double resistanceOhms(const DmmData &data)
{
    // A value of 12.5 with exponent 2 is multiplied by 10^6 and gives 12500000 ohms.
    return data.numericValue() * std::pow(10.0, 3.0 * data.unitExponent());
}

QString resistanceUnit(const DmmData &data)
{
    return data.unitPrefix() + kOhm;
}

QString voltageType(const DmmData &data)
{
    return data.isDc() ? QStringLiteral("DC") : QStringLiteral("AC");
}

QString voltageUnit(const DmmData &data)
{
    return QLatin1Char('V') + voltageType(data);
}

QString nominalVoltage(int volts)
{
    return QStringLiteral("SET %1V").arg(number(volts));
}

QString outputVoltage(int volts)
{
    return QStringLiteral("OUT %1V").arg(number(volts));
}

QString testCurrent(const QString &caption, double current, const QString &prefix)
{
    // One arg() call fills all three places at once, so a "%2" inside the caption stays as it is;
    // chained calls would replace it. The 'g' format drops trailing zeros and turns 1234567 into
    // "1.23457e+06".
    return QStringLiteral("%1: %2%3A").arg(caption, QString::number(current, 'g', 6), prefix);
}

QString memorySlot(const QString &caption, qint64 slot)
{
    return QStringLiteral("%1\n%2/%3").arg(caption, number(slot), number(999));
}

QString meterDateTime(const QDateTime &time)
{
    return QStringLiteral("%1\n%2").arg(DateTimeText::date(time), DateTimeText::time(time));
}

QString timer(const DmmData::Info &timingInfo)
{
    return QStringLiteral("%1m%2s").arg(number(infoValue(timingInfo, 0)), number(infoValue(timingInfo, 1)));
}

QString compareLimit(const DmmData::Info &compareInfo)
{
    // Any selector but 1, a missing one included, reads as M.
    const QString unit = infoValue(compareInfo, 3) == 1 ? QStringLiteral("G") : QStringLiteral("M");
    return QStringLiteral("%1%2%3 %4")
        .arg(number(infoValue(compareInfo, 0)), number(infoValue(compareInfo, 1)), number(infoValue(compareInfo, 2)),
             unit);
}

int compareResult(const DmmData::Info &compareInfo)
{
    return infoValue(compareInfo, 4);
}

QString ratio(int hundredths)
{
    // Dividing by 100.0 keeps the fraction: 135 gives "1.35", and 0 gives "0.00".
    return QString::number(hundredths / 100.0, 'f', 2);
}

QString voltsColumn(int volts)
{
    return QStringLiteral("%1V").arg(number(volts));
}

QString resistanceLabel(const DmmData &data)
{
    return QStringLiteral("%1%2%3 %4V").arg(data.valueText(), data.unitPrefix(), kOhm, number(data.outputVoltage()));
}

QString voltageLabel(const DmmData &data)
{
    return QStringLiteral("%1 V%2").arg(data.valueText(), voltageType(data));
}

} // namespace ReadingText
