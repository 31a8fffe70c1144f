#ifndef K5206_READINGROW_H
#define K5206_READINGROW_H

#include "dmmdata.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

// One recorded reading as a plain value: what the journal writes and what
// it gives back. Copying one costs no more than a few reference counts, so
// the window hands a copy to the journal's writer without touching the disk
// and without giving up the DmmData its tables own.
//
// Every field the program reads from a DmmData is here. The driver's own
// data slots are not: the program never reads them, and they may hold
// anything a QVariant can.
struct ReadingRow
{
    // Set when the row comes back from the journal; ignored when writing.
    qint64 sequence = 0; // 1, 2, ... within its session, in recording order
    bool cleared = false; // the user's Delete cleared it from the tables

    QDateTime timeStamp;
    double numericValue = 0.0;
    QString valueText;
    int unitExponent = 0;
    QString unitPrefix;
    int nominalVoltage = 0;
    int outputVoltage = 0;
    int origin = 1;
    QDateTime meterTime;
    DmmData::Info storeInfo;
    DmmData::Info loadInfo;
    DmmData::Info timingInfo;
    DmmData::Info compareInfo;
    int absorptionRatio = 0;
    int polarizationIndex = 0;
    QString currentPrefix;
    double testCurrent = 0.0;
    int readingKind = 0;
    bool isDc = true;

    static ReadingRow fromReading(const DmmData &reading);
    // Sets every field above from `reading` (sequence and cleared stay).
    void takeFrom(const DmmData &reading);
    // Fills every field above into `reading`.
    void applyTo(DmmData &reading) const;
    // A new DmmData with every field above; the caller owns it. The object
    // belongs to the calling thread.
    DmmData *toReading() const;
    static QList<DmmData *> toReadings(const QVector<ReadingRow> &rows);
};

Q_DECLARE_METATYPE(ReadingRow)

#endif
