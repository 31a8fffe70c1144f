#ifndef K5206_SESSIONSUMMARY_H
#define K5206_SESSIONSUMMARY_H

#include "readingrow.h"
#include "sessionlock.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One recording (session) of the journal as its summary row has it: read
// without touching its readings but the first and the last.
struct SessionSummary
{
    QString session; // its name in the journal (a UUID)
    QString name;    // the user's name for it; empty when none
    QDateTime start;
    // The orderly end, or, for a session not ended in order, its last write.
    QDateTime end;
    bool endedInOrder = false;
    // Held by a running copy of the program (this one included); only a
    // session not ended in order can be.
    bool live = false;
    qint64 resistanceRows = 0; // live insulation-resistance readings
    qint64 storedRows = 0;     // records from the meter's memory
    qint64 voltageRows = 0;
    qint64 clearedRows = 0;    // of all three, cleared by Delete
    qint64 lastSequence = 0;
    bool hasReadings = false;
    ReadingRow first;
    ReadingRow last;

    qint64 rows() const { return resistanceRows + storedRows + voltageRows; }
    qint64 keptRows() const { return rows() - clearedRows; }
    bool isNull() const { return session.isEmpty(); }
};

// A session not ended in order, held by no running copy, that has readings
// not cleared, with its claim: while the claim is held no other copy offers,
// continues or removes it. Give the claim to JournalWriter::continueSession()
// to go on with it; drop it to leave the session as it is.
struct CrashedSession
{
    SessionSummary summary;
    SessionClaim claim;

    bool isNull() const { return !claim; }
};

Q_DECLARE_METATYPE(SessionSummary)
Q_DECLARE_METATYPE(CrashedSession)

#endif
