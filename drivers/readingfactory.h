#ifndef K5206_READINGFACTORY_H
#define K5206_READINGFACTORY_H

#include "protocol/messages.h"

#include <QDateTime>
#include <QString>

class DmmData;

// Turns decoded meter messages into new DmmData records.
//
// The driver's own slots of a record hold: 0 whether the value text shows an
// over-range ('>' or '<' in front), 1 the memory slot of a stored record,
// 2 the test current in amperes.
namespace ReadingFactory {

DmmData *fromInsulation(const k5206proto::InsulationReading &m, const QDateTime &received);
DmmData *fromVoltage(const k5206proto::VoltageReading &m, const QDateTime &received);
DmmData *fromStored(const k5206proto::StoredRecord &m, const QDateTime &received);

// The number in a value text: an optional sign, digits and a decimal point,
// after any non-numeric characters in front (">10.0" gives 10). 0 when the
// text holds no number.
double numberOf(const std::string &valueText);
QDateTime dateTimeOf(const k5206proto::MeterDateTime &t);
QString resistancePrefix(char prefix);
QString currentPrefix(char prefix);

} // namespace ReadingFactory

#endif
