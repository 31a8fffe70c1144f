#ifndef K5206_TESTS_READINGS_H
#define K5206_TESTS_READINGS_H

#include "dmmdata.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QtGlobal>

// Readings built the way a driver builds them, for the tests of the display,
// the recording step and the record tables.
namespace Readings {

inline QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 3, 1), QTime(hour, minute, second));
}

inline DmmData *liveResistance(const QString &text, const QString &prefix = QStringLiteral("M"), int exponent = 2,
                               int outputVoltage = 500)
{
    auto *d = new DmmData;
    d->setReadingKind(DmmData::Resistance);
    d->setOrigin(DmmData::Live);
    d->setValueText(text);
    d->setNumericValue(text.toDouble());
    d->setUnitPrefix(prefix);
    d->setUnitExponent(exponent);
    d->setNominalVoltage(500);
    d->setOutputVoltage(outputVoltage);
    d->setTimeStamp(at(10, 0, 0));
    d->setMeterTime(at(9, 0, 0));
    return d;
}

inline DmmData *storedResistance(const QString &text, const QString &prefix = QStringLiteral("G"), int exponent = 3)
{
    DmmData *d = liveResistance(text, prefix, exponent);
    d->setOrigin(DmmData::Stored);
    return d;
}

inline DmmData *voltage(const QString &text, bool dc = false)
{
    auto *d = new DmmData;
    d->setReadingKind(DmmData::Voltage);
    d->setValueText(text);
    d->setNumericValue(text.toDouble());
    d->setIsDc(dc);
    d->setTimeStamp(at(11, 0, 0));
    return d;
}

inline DmmData *ofKind(int kind, int origin, const QString &text = QStringLiteral("1.00"))
{
    DmmData *d = kind == DmmData::Voltage ? voltage(text) : liveResistance(text);
    d->setReadingKind(kind);
    d->setOrigin(origin);
    return d;
}

// A test run with K5206_TEST_LOCALE set (e.g. de_DE) writes numbers under that
// locale's default: every text must come out the same.
inline void applyTestLocale()
{
    const QString name = qEnvironmentVariable("K5206_TEST_LOCALE");
    if (!name.isEmpty())
        QLocale::setDefault(QLocale(name));
}

} // namespace Readings

#endif
