#ifndef K5206_RECORDER_H
#define K5206_RECORDER_H

#include <QDateTime>
#include <QObject>
#include <QString>

class DataModel;
class DataModelVolt;
class DmmData;
class IMyDmm;

// Decides which readings are recorded and hands each recorded one on: to
// the journal (journal()), to its table (the two models it was given), and
// to its chart (plotted()). A live reading is recorded unless it is a record
// recalled from the meter's memory, its table holds the row limit
// (samplePoints, unless infinite) or it repeats the live reading recorded
// last while skipRepeat is on. A stored record is always recorded.
//
// The options are asked anew for every reading, and only as far as the
// decision needs them: infinite, then samplePoints, then skipRepeat.
class Recorder : public QObject
{
    Q_OBJECT

public:
    enum Table { Resistance = 0, Voltage = 1 };

    Recorder(DataModel *resistance, DataModelVolt *voltage, QObject *parent = nullptr);

    // The driver's options; without them no live reading is recorded.
    void setOptions(IMyDmm *options) { m_options = options; }

    // Each takes `reading` and either gives it to its table or deletes it.
    void takeLiveReading(DmmData *reading);
    void takeStoredReading(DmmData *reading);
    // A reading recorded before (brought back from the journal): to its
    // table and chart, not to the journal, without the rules. A live one
    // becomes the one later readings are compared with.
    void restore(DmmData *reading);
    // The same for a whole recording, each table filled in one step.
    void restore(const QList<DmmData *> &readings);

    // Forgets the live reading recorded last (the tables were emptied for
    // another recording).
    void forgetLast() { m_lastText.clear(); }

    // Whether the last live reading of `table` was turned away for the row
    // limit, and that limit.
    bool isFull(int table) const { return m_full[table]; }
    int fullAt(int table) const { return m_fullAt[table]; }
    // Asks the options again for tables marked full (after Options or
    // Delete) and takes the mark back from those that have room.
    void recheckRoom();

    static bool isRecalledRecord(const DmmData &reading);

signals:
    // A reading to keep in the journal, before it goes to its table.
    void journal(const DmmData &reading);
    // A row was appended to `table`: its chart point.
    void plotted(int table, double value, const QDateTime &time, const QString &label);
    void fullChanged();

private:
    void plot(const DmmData &reading);
    void append(DmmData *reading, bool toJournal);
    int rows(int table) const;

    DataModel *m_resistance;
    DataModelVolt *m_voltage;
    IMyDmm *m_options = nullptr;
    // valueText of the live reading recorded last, of either kind.
    QString m_lastText;
    bool m_full[2] = {false, false};
    int m_fullAt[2] = {0, 0};
};

#endif
