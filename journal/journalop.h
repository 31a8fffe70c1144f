#ifndef K5206_JOURNALOP_H
#define K5206_JOURNALOP_H

#include "readingrow.h"
#include "sessionlock.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <vector>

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
    int kind = -1;     // Clear: reading kind cleared, -1 every kind
    SessionClaim claim; // Continue
};

// Requests handed from the GUI thread to the writer's thread. The GUI thread
// only appends under the lock; the writer takes them all at once by swapping
// in the emptied vector of its previous take, so that appending finds room
// already made (no allocation, no page touched the first time) as long as a
// batch holds no more requests than any before it.
struct JournalInbox
{
    JournalInbox() { ops.reserve(1024); }

    QMutex mutex;
    std::vector<JournalOp> ops;
    bool wakePosted = false;
};

#endif
