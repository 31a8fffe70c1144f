#ifndef K5206_JOURNALWORKER_H
#define K5206_JOURNALWORKER_H

#include "journaldatabase.h"
#include "journalop.h"
#include "journalstatus.h"

#include <QObject>
#include <QSqlError>

#include <map>
#include <memory>

class QSqlQuery;
class QTimer;

// The writer's half that lives in its own thread (see JournalWriter): takes
// the requests the window queued, and writes them in order, a batch per
// transaction, on a connection of its own. While the file cannot be written
// it keeps them, tries again now and then, and writes them all once it can.
class JournalWorker : public QObject
{
    Q_OBJECT

public:
    struct Timing
    {
        int batchMs = 200;   // readings of at most this long go into one transaction
        int retryMs = 2000;  // after a failed write, the next try
    };

    JournalWorker(const QString &databasePath, JournalInbox *inbox, const Timing &timing);
    ~JournalWorker() override;

public slots:
    void open();      // opens the file, or reports why not
    void wake();      // the inbox has requests
    void flushNow();  // write everything queued now, then report flushed()
    void finish();    // write what can be written, release every session, close

signals:
    void committed(const QString &session, qint64 rows, qint64 lastSequence);
    void statusChanged(const JournalStatus &status);
    void databaseReplaced(const QString &movedTo, JournalProblem why);
    void flushed(bool everythingWritten);

private:
    struct Session
    {
        QString uuid;
        qint64 id = 0; // row in `sessions`, 0 until the first write
        QDateTime started;
        QDateTime updated;
        QString name;
        bool named = false; // name set here, to be written
        bool ended = false;
        bool dirty = false;    // summary to be written
        qint64 firstSeq = 0;
        qint64 lastSeq = 0;
        qint64 resistanceRows = 0;
        qint64 storedRows = 0;
        qint64 voltageRows = 0;
        qint64 clearedRows = 0;
        SessionClaim lock;
        qint64 rows() const { return resistanceRows + storedRows + voltageRows; }
    };
    using Sessions = std::map<QString, Session>;

    void takeInbox();
    void writeBacklog(bool yield);
    bool ensureOpen();
    bool writeChunk(size_t count, QSqlError *error, QString *failure);
    bool apply(JournalOp &op, QSqlError *error, QString *failure);
    // Whether the requests from `first` on begin with a group of readings
    // for the current session, whose row is written: one statement.
    bool startsGroup(size_t first) const;
    bool appendGroup(size_t first, QSqlError *error, QString *failure);
    bool ensureSessionRow(Session &s, QSqlError *error, QString *failure);
    bool loadSession(Session &s, QSqlError *error);
    static void countWritten(Session &s, const JournalOp &op);
    bool writeSummary(const Session &s, QSqlError *error);
    void failed(JournalProblem problem, const QString &detail);
    void closeDatabase();
    void reportStatus(const JournalStatus &status);

    JournalInbox *m_inbox;
    Timing m_timing;
    JournalDatabase m_db;
    // Prepared once per connection: the statements of every transaction.
    struct Statements;
    std::unique_ptr<Statements> m_statements;
    // Requests taken from the inbox; those from m_head on are not written
    // yet, and those before m_counted are counted in m_heldAppends.
    std::vector<JournalOp> m_backlog;
    size_t m_head = 0;
    size_t m_counted = 0;
    std::vector<JournalOp> m_taken; // emptied, handed back to the inbox
    Sessions m_sessions;
    QString m_current;
    // Highest sequence number handed out per session. A reading keeps its
    // number from its first try on, so a try that failed but was committed
    // after all is not written twice.
    std::map<QString, qint64> m_assigned;
    qint64 m_heldAppends = 0;
    bool m_reload = true;
    QTimer *m_batchTimer;
    QTimer *m_retryTimer;
    bool m_continuePosted = false;
    bool m_flushRequested = false;
    JournalStatus m_status;
};

#endif
