/*
 * Copies a reading field by field between a DmmData object and the plain value ReadingRow, in both
 * directions. takeFrom() and applyTo() are the two halves and name the same nineteen fields, so a
 * field added to one must be added to the other or it is lost on the way. The remaining methods
 * wrap these two.
 */
#include "readingrow.h"

ReadingRow ReadingRow::fromReading(const DmmData &d)
{
    ReadingRow r;
    r.takeFrom(d);
    return r;
}

void ReadingRow::takeFrom(const DmmData &d)
{
    ReadingRow &r = *this;
    r.timeStamp = d.timeStamp();
    r.numericValue = d.numericValue();
    r.valueText = d.valueText();
    r.unitExponent = d.unitExponent();
    r.unitPrefix = d.unitPrefix();
    r.nominalVoltage = d.nominalVoltage();
    r.outputVoltage = d.outputVoltage();
    r.origin = d.origin();
    r.meterTime = d.meterTime();
    r.storeInfo = d.storeInfo();
    r.loadInfo = d.loadInfo();
    r.timingInfo = d.timingInfo();
    r.compareInfo = d.compareInfo();
    r.absorptionRatio = d.absorptionRatio();
    r.polarizationIndex = d.polarizationIndex();
    r.currentPrefix = d.currentPrefix();
    r.testCurrent = d.testCurrent();
    r.readingKind = d.readingKind();
    r.isDc = d.isDc();
}

void ReadingRow::applyTo(DmmData &d) const
{
    d.setTimeStamp(timeStamp);
    d.setNumericValue(numericValue);
    d.setValueText(valueText);
    d.setUnitExponent(unitExponent);
    d.setUnitPrefix(unitPrefix);
    d.setNominalVoltage(nominalVoltage);
    d.setOutputVoltage(outputVoltage);
    d.setOrigin(origin);
    d.setMeterTime(meterTime);
    d.setStoreInfo(storeInfo);
    d.setLoadInfo(loadInfo);
    d.setTimingInfo(timingInfo);
    d.setCompareInfo(compareInfo);
    d.setAbsorptionRatio(absorptionRatio);
    d.setPolarizationIndex(polarizationIndex);
    d.setCurrentPrefix(currentPrefix);
    d.setTestCurrent(testCurrent);
    d.setReadingKind(readingKind);
    d.setIsDc(isDc);
}

DmmData *ReadingRow::toReading() const
{
    // The raw pointer is the only hold on the object, so a caller that drops it leaks it.
    auto *d = new DmmData;
    applyTo(*d);
    return d;
}

QList<DmmData *> ReadingRow::toReadings(const QVector<ReadingRow> &rows)
{
    QList<DmmData *> out;
    // The list is sized once, but the readings are separate heap objects: clearing the list does
    // not delete them.
    out.reserve(rows.size());
    for (const ReadingRow &r : rows)
        out.append(r.toReading());
    return out;
}
