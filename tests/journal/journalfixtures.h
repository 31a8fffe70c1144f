/*
 * Makes repeatable readings and compares them as text. differences() turns each listed field of
 * both rows into a string, through bits() or a describe() overload, and reports those that differ,
 * so a failed test shows both values. flushed() lets a test wait for the writer before it reads
 * anything back.
 */
#ifndef K5206_TESTS_JOURNALFIXTURES_H
#define K5206_TESTS_JOURNALFIXTURES_H

#include "journalwriter.h"
#include "readingrow.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>

#include <cstring>

// Readings for the journal tests and the strict comparison they are held to:
// a reading read back must be the very same, down to the time's offset and
// kind, the bits of every number and the type of every list value.
namespace JournalFixtures {

// Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == does for
// doubles. memcpy reads them without breaking the aliasing rules.
inline quint64 bits(double d)
{
    quint64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// QDateTime's own == compares only the moment: 10:00 UTC equals 12:00 at offset 7200. Kind, offset
// and zone are spelled out so that these two differ.
inline QString describe(const QDateTime &t)
{
    if (!t.isValid())
        return QStringLiteral("invalid");
    return QStringLiteral("%1 time kind %2 offset %3 zone %4")
        .arg(t.toMSecsSinceEpoch())
        .arg(int(t.timeSpec()))
        .arg(t.offsetFromUtc())
        .arg(QString::fromUtf8(t.timeSpec() == Qt::TimeZone ? t.timeZone().id() : QByteArray()));
}

// The type name comes first, so an int 1 and a string "1" differ. Doubles are given by their bits,
// since their text could hide a difference.
inline QString describe(const QVariant &v)
{
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName() ? v.typeName() : "invalid"),
                                       v.userType() == QMetaType::Double ? QString::number(bits(v.toDouble()), 16)
                                                                         : v.toString());
}

inline QString describe(const QVariantList &list)
{
    QStringList parts;
    for (const QVariant &v : list)
        parts << describe(v);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Qt's == treats a null and an empty string as equal; here they become <null> and "".
inline QString describe(const QString &s)
{
    return s.isNull() ? QStringLiteral("<null>") : QLatin1Char('"') + s + QLatin1Char('"');
}

// Every difference between two readings, one line each; empty when none.
inline QStringList differences(const ReadingRow &a, const ReadingRow &b)
{
    QStringList out;
    // Compares descriptions, not values. A field added to ReadingRow needs its own line below, or
    // a difference in it goes unnoticed.
    const auto check = [&](const char *field, const QString &x, const QString &y) {
        if (x != y)
            out << QStringLiteral("%1: %2 != %3").arg(QLatin1String(field), x, y);
    };
    check("timeStamp", describe(a.timeStamp), describe(b.timeStamp));
    check("numericValue", QString::number(bits(a.numericValue), 16), QString::number(bits(b.numericValue), 16));
    check("valueText", describe(a.valueText), describe(b.valueText));
    check("unitExponent", QString::number(a.unitExponent), QString::number(b.unitExponent));
    check("unitPrefix", describe(a.unitPrefix), describe(b.unitPrefix));
    check("nominalVoltage", QString::number(a.nominalVoltage), QString::number(b.nominalVoltage));
    check("outputVoltage", QString::number(a.outputVoltage), QString::number(b.outputVoltage));
    check("origin", QString::number(a.origin), QString::number(b.origin));
    check("meterTime", describe(a.meterTime), describe(b.meterTime));
    // A flag and its list become one text: { 1, { 1, 2 } } gives "1[int:1,int:2]".
    const auto info = [&](const char *field, const DmmData::Info &x, const DmmData::Info &y) {
        check(field, QString::number(x.first) + describe(x.second), QString::number(y.first) + describe(y.second));
    };
    info("storeInfo", a.storeInfo, b.storeInfo);
    info("loadInfo", a.loadInfo, b.loadInfo);
    info("timingInfo", a.timingInfo, b.timingInfo);
    info("compareInfo", a.compareInfo, b.compareInfo);
    check("absorptionRatio", QString::number(a.absorptionRatio), QString::number(b.absorptionRatio));
    check("polarizationIndex", QString::number(a.polarizationIndex), QString::number(b.polarizationIndex));
    check("currentPrefix", describe(a.currentPrefix), describe(b.currentPrefix));
    check("testCurrent", QString::number(bits(a.testCurrent), 16), QString::number(bits(b.testCurrent), 16));
    check("readingKind", QString::number(a.readingKind), QString::number(b.readingKind));
    check("isDc", QString::number(a.isDc), QString::number(b.isDc));
    return out;
}

// A plain live resistance reading; `i` varies the value, time and flags.
inline ReadingRow reading(int i, const QDateTime &start = QDateTime(QDate(2024, 3, 1), QTime(10, 0)))
{
    // Depends on nothing but `i` and `start`. For i = 5 it is a stored resistance of 1.05 with
    // output voltage 485, taken 1.25 s after the start, with the meter's time 25 s before it.
    DmmData d;
    d.setReadingKind(i % 7 == 3 ? DmmData::Voltage : DmmData::Resistance);
    d.setOrigin(i % 11 == 5 ? DmmData::Stored : DmmData::Live);
    d.setValueText(QString::number(1.0 + (i % 997) / 100.0, 'f', 2));
    d.setNumericValue(1.0 + (i % 997) / 100.0);
    d.setUnitPrefix(QStringLiteral("M"));
    d.setUnitExponent(2);
    d.setNominalVoltage(500);
    d.setOutputVoltage(480 + i % 40);
    // Widened first, as i * 250 would overflow an int from i = 8589935 on.
    d.setTimeStamp(start.addMSecs(qint64(i) * 250));
    d.setMeterTime(start.addSecs(i - 30));
    d.setTimingInfo({ i % 2 == 0, { i / 60 % 60, i % 60 } });
    d.setCompareInfo({ i % 3 == 0, { 1, 0, 0, 1, i % 3 } });
    d.setTestCurrent(0.25 * (i % 13));
    d.setCurrentPrefix(QStringLiteral("u"));
    d.setIsDc(i % 2 == 1);
    return ReadingRow::fromReading(d);
}

// Waits until the writer has written everything queued; false when it
// could not.
inline bool flushed(JournalWriter &writer)
{
    QSignalSpy spy(&writer, &JournalWriter::flushed);
    writer.flush();
    // Waiting runs the event loop. A timeout after 60 s and a flush reported as failed both come
    // back as false.
    if (!spy.wait(60000))
        return false;
    return spy.first().first().toBool();
}

} // namespace JournalFixtures

#endif
