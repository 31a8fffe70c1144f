#ifndef K5206_JOURNALOP_H
#define K5206_JOURNALOP_H

#include "readingrow.h"
#include "sessionlock.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <deque>

// One request of the window to the journal's writer, in the order made.
struct JournalOp
{
    enum Type { Start, Append, Clear, End, Continue, Name };

    Type type = Append;
    QString session;   // all but Append, which goes to the current session
    ReadingRow row;    // Append
    qint64 sequence = 0; // Append: given by the writer on its first try
    QDateTime time;    // Start, End
    QString name;      // Name
    SessionClaim claim; // Continue
};

// Requests handed from the GUI thread to the writer's thread. The GUI thread
// only appends under the lock; the writer takes them all at once. A deque,
// so that appending never moves the requests already queued.
struct JournalInbox
{
    QMutex mutex;
    std::deque<JournalOp> ops;
    bool wakePosted = false;
};

#endif
