#include "recorder.h"

#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmdata.h"
#include "imydmm.h"
#include "readingtext.h"

namespace {

enum class Decision { Record, TableFull, Repeat };

// Whether a live reading becomes a row of a table that holds `rows` rows. A
// reading turned away for the limit leaves the limit in `limit`.
Decision decideLiveReading(IMyDmm *options, int rows, const QString &text, const QString &lastText, int *limit)
{
    if (!options->infinite()) {
        *limit = options->samplePoints();
        if (rows >= *limit)
            return Decision::TableFull;
    }
    if (options->skipRepeat() && text == lastText)
        return Decision::Repeat;
    return Decision::Record;
}

} // namespace

Recorder::Recorder(DataModel *resistance, DataModelVolt *voltage, QObject *parent)
    : QObject(parent)
    , m_resistance(resistance)
    , m_voltage(voltage)
{
}

// A live reading that carries the loadInfo flag, and not storeInfo, is the
// meter showing a record recalled from its memory: not a measurement. It is
// shown, never recorded; the stored records come through their own path.
bool Recorder::isRecalledRecord(const DmmData &reading)
{
    return reading.loadInfo().first && !reading.storeInfo().first;
}

int Recorder::rows(int table) const
{
    return table == Voltage ? m_voltage->rowCount() : m_resistance->rowCount();
}

void Recorder::takeLiveReading(DmmData *reading)
{
    if (!m_options || isRecalledRecord(*reading)) {
        delete reading;
        return;
    }

    const int table = reading->readingKind() == DmmData::Voltage ? Voltage : Resistance;
    int limit = 0;
    const Decision decision = decideLiveReading(m_options, rows(table), reading->valueText(), m_lastText, &limit);
    const bool full = decision == Decision::TableFull;
    if (full != m_full[table] || (full && limit != m_fullAt[table])) {
        m_full[table] = full;
        m_fullAt[table] = limit;
        emit fullChanged();
    }
    if (decision != Decision::Record) {
        delete reading;
        return;
    }
    m_lastText = reading->valueText();
    append(reading, true);
}

void Recorder::takeStoredReading(DmmData *reading)
{
    append(reading, true);
}

void Recorder::restore(DmmData *reading)
{
    restore(QList<DmmData *> { reading });
}

void Recorder::restore(const QList<DmmData *> &readings)
{
    QList<DmmData *> byTable[2];
    for (DmmData *reading : readings) {
        const bool voltage = reading->readingKind() == DmmData::Voltage;
        // What takeLiveReading() would have been given: every voltage
        // reading and the live resistance ones.
        if (voltage || reading->origin() == DmmData::Live)
            m_lastText = reading->valueText();
        byTable[voltage ? Voltage : Resistance].append(reading);
    }
    m_resistance->appendRecords(byTable[Resistance]);
    m_voltage->appendRecords(byTable[Voltage]);
    for (const DmmData *reading : readings)
        plot(*reading);
}

void Recorder::append(DmmData *reading, bool toJournal)
{
    if (toJournal)
        emit journal(*reading);
    if (reading->readingKind() == DmmData::Voltage)
        m_voltage->appendRecord(reading);
    else
        m_resistance->appendRecord(reading);
    plot(*reading);
}

void Recorder::plot(const DmmData &reading)
{
    if (reading.readingKind() == DmmData::Voltage) {
        emit plotted(Voltage, reading.numericValue(), reading.timeStamp(), ReadingText::voltageLabel(reading));
    } else {
        // A record from the meter's memory is placed at the time it was taken.
        const bool live = reading.origin() == DmmData::Live;
        emit plotted(Resistance, ReadingText::resistanceOhms(reading), live ? reading.timeStamp() : reading.meterTime(),
                     ReadingText::resistanceLabel(reading));
    }
}

void Recorder::recheckRoom()
{
    if (!m_options || (!m_full[0] && !m_full[1]))
        return;
    const bool infinite = m_options->infinite();
    const int limit = infinite ? 0 : m_options->samplePoints();
    for (int table : {Resistance, Voltage}) {
        if (!m_full[table])
            continue;
        m_full[table] = !infinite && rows(table) >= limit;
        m_fullAt[table] = limit;
    }
    emit fullChanged();
}
