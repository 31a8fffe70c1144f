#ifndef K5206_READINGTEXT_H
#define K5206_READINGTEXT_H

#include "dmmdata.h"

#include <QDateTime>
#include <QString>

// The texts and derived quantities that a reading is shown, tabulated and
// plotted with. Every number is written the same way whatever the user's
// locale: decimal point, no group separators, no padding.
//
// A driver is outside code, so nothing here trusts the shape of a reading: a
// value list that is too short reads its missing elements as 0, and strings
// are never used as format strings.
namespace ReadingText {

// Element `index` of a flag pair's value list as an int; 0 when the list is
// too short or the element is no number.
int infoValue(const DmmData::Info &info, int index);

// Memory slot number of storeInfo() or loadInfo(): three digits, hundreds first.
qint64 slotNumber(const DmmData::Info &info);

// Resistance in ohms: numericValue() scaled by 1000^unitExponent().
double resistanceOhms(const DmmData &data);

// unitPrefix() followed by the ohm sign, e.g. "MΩ".
QString resistanceUnit(const DmmData &data);

// "DC" or "AC".
QString voltageType(const DmmData &data);

// "VDC" or "VAC".
QString voltageUnit(const DmmData &data);

// "SET 500V" and "OUT 498V".
QString nominalVoltage(int volts);
QString outputVoltage(int volts);

// "<caption>: 2.5mA", the current with six significant digits.
QString testCurrent(const QString &caption, double current, const QString &prefix);

// "<caption>\n5/999".
QString memorySlot(const QString &caption, qint64 slot);

// The meter's date above its time: "2024-03-01\n12:30:05" (see DateTimeText).
QString meterDateTime(const QDateTime &time);

// The running timer, "1m5s".
QString timer(const DmmData::Info &timingInfo);

// The comparator limit, "100 M" or "250 G".
QString compareLimit(const DmmData::Info &compareInfo);

// The comparator's result as delivered: 0 invalid, 1 pass, 2 fail.
int compareResult(const DmmData::Info &compareInfo);

// An absorption ratio or polarization index given in hundredths, "1.35".
QString ratio(int hundredths);

// "500V".
QString voltsColumn(int volts);

// Chart read-out labels: "12.5MΩ 500V" for a resistance reading,
// "230.1 VAC" for a voltage reading.
QString resistanceLabel(const DmmData &data);
QString voltageLabel(const DmmData &data);

} // namespace ReadingText

#endif
