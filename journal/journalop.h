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
    bool unclear = false; // Continue: its cleared readings are no longer
};

// Requests handed from the GUI thread to the writer's thread. The GUI thread
// only appends under the lock; the writer takes them all at once by swapping
// in the emptied vector of its previous take. Both vectors have room for far
// more requests than a batch interval brings (the system provides the pages
// as they are first used), so that appending never moves the requests
// already queued, which would take milliseconds.
struct JournalInbox
{
    static constexpr size_t kRoom = 16384;

    JournalInbox() { ops.reserve(kRoom); }

    QMutex mutex;
    std::vector<JournalOp> ops;
    bool wakePosted = false;
};

#endif
