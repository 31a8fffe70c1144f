#ifndef K5206_TESTS_ROWLINE_H
#define K5206_TESTS_ROWLINE_H

#include "journalfixtures.h"

// Every field of a reading in one line, as the journal keeps it: two lines
// are equal when the readings are the same field for field.
inline QString rowLine(const ReadingRow &r)
{
    using JournalFixtures::bits;
    using JournalFixtures::describe;
    const auto info = [](const DmmData::Info &i) { return QString::number(i.first) + describe(i.second); };
    return QStringList{describe(r.timeStamp), QString::number(bits(r.numericValue), 16), describe(r.valueText),
                       QString::number(r.unitExponent), describe(r.unitPrefix), QString::number(r.nominalVoltage),
                       QString::number(r.outputVoltage), QString::number(r.origin), describe(r.meterTime),
                       info(r.storeInfo), info(r.loadInfo), info(r.timingInfo), info(r.compareInfo),
                       QString::number(r.absorptionRatio), QString::number(r.polarizationIndex),
                       describe(r.currentPrefix), QString::number(bits(r.testCurrent), 16),
                       QString::number(r.readingKind), QString::number(r.isDc)}
        .join(QLatin1String(" | "));
}

#endif
