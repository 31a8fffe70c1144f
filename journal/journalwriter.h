#ifndef K5206_JOURNALWRITER_H
#define K5206_JOURNALWRITER_H

#include "journalstatus.h"
#include "journalworker.h"
#include "readingrow.h"
#include "sessionlock.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

class DmmData;
struct JournalInbox;

// Writes the recording into the journal without ever making the calling
// (GUI) thread wait for the disk.
//
// Every call only queues a request in memory; a thread of the writer's own
// writes the requests in order, in transactions that each hold at most one
// batch interval's readings, on a connection of its own. A committed
// reading survives a crash or a power cut. Signals arrive in the thread
// that made the writer.
//
// While the file cannot be written the writer keeps every request, reports
// statusChanged() with the reason, tries again every retry interval, and
// writes everything it kept once it can. A damaged or foreign file at the
// journal's place is moved aside (databaseReplaced(), once per file) and
// a new journal started.
//
// A session runs from startSession() or continueSession() to
// endSession(), the next start or continue (which end it in order first).
// A session whose writer was destroyed or killed before endSession() stays
// not ended in order. The first reading of a session makes its summary row
// and takes its SessionLock; a session that got no reading leaves nothing
// in the file.
class JournalWriter : public QObject
{
    Q_OBJECT

public:
    using Timing = JournalWorker::Timing;

    // Opens (or makes) the journal at once in its thread, so that a problem
    // with it is reported before the first reading.
    explicit JournalWriter(const QString &databasePath, QObject *parent = nullptr, const Timing &timing = Timing());
    // Writes what is queued (waiting for the disk: the program is ending),
    // then stops the thread. Sessions still running stay not ended in order.
    ~JournalWriter() override;

    QString databasePath() const { return m_path; }

    // Ends the current session in order, if any, and starts a new one; its
    // name in the journal (a UUID) is returned at once.
    QString startSession();
    // Ends the current session in order, if any, and goes on with the
    // claimed one: new readings follow its last one, its sequence numbers
    // go on, and it is no longer ended in order. `withCleared`: the readings
    // Delete cleared are back in the tables, and so no longer marked cleared
    // (a later restore or reopen shows them). False, changing nothing, for a
    // null claim.
    bool continueSession(const SessionClaim &claim, bool withCleared = false);
    // Queues a copy of `reading` for the current session (starting one when
    // there is none). Takes no lock the writer's thread holds for more than
    // an exchange of two pointers.
    void append(const DmmData &reading);
    void append(const ReadingRow &row);
    // Marks the readings of the current session appended so far cleared:
    // those of `readingKind` (DmmData::Resistance, live and stored;
    // DmmData::Voltage), or every one for -1.
    void markCleared(int readingKind = -1);
    // Ends the current session in order; none is current afterwards.
    void endSession();
    // Names the current session (kept with its first reading if it has none
    // yet). JournalReader::renameSession() names any other.
    void nameSession(const QString &name);

    QString currentSession() const { return m_current; }
    // The last status reported by statusChanged(); saving at first.
    JournalStatus status() const { return m_status; }

    // Writes everything queued now, without waiting for the batch interval
    // or the next retry; flushed() follows.
    void flush();

signals:
    // Readings of `session` are committed: it holds `rows` readings, the
    // last with sequence number `lastSequence`.
    void committed(const QString &session, qint64 rows, qint64 lastSequence);
    void statusChanged(const JournalStatus &status);
    // An unusable file (why: Damaged or Foreign) was moved to `movedTo`
    // and a new journal started at the journal's place.
    void databaseReplaced(const QString &movedTo, JournalProblem why);
    // After flush(): whether everything queued until then is written.
    void flushed(bool everythingWritten);

private:
    void push(JournalOp &&op);
    // Queues `op`, or with none a reading request made in its place in the
    // queue from `reading`, and wakes the writer's thread if it sleeps.
    void queue(JournalOp *op, const DmmData *reading);
    void ensureSession();

    QString m_path;
    std::unique_ptr<JournalInbox> m_inbox;
    QThread m_thread;
    JournalWorker *m_worker;
    QString m_current;
    JournalStatus m_status;
};

#endif
