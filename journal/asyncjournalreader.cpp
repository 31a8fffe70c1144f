/*
 * Runs journal calls on a worker thread and brings their results back by signal. Each public call
 * wraps one JournalReader call in a job, which post() queues to a ReaderHost living in that
 * thread. The job runs there against the host's single reader, then emits its result as a closure,
 * which the receiving object's thread executes. Jobs share that one reader, so they run one after
 * another in posting order.
 */
#include "asyncjournalreader.h"

#include <memory>

namespace {

// Lives in the reader's thread and owns the JournalReader there, so that its
// connection is made, used and removed in that one thread.
class ReaderHost : public QObject
{
    Q_OBJECT

public:
    explicit ReaderHost(const QString &path)
        : m_path(path)
    {
    }

    JournalReader &reader()
    {
        // Made by the first job, not in the constructor, which still runs in the creating thread.
        if (!m_reader)
            m_reader = std::make_unique<JournalReader>(m_path);
        return *m_reader;
    }

signals:
    void deliver(const std::function<void()> &result);

private:
    QString m_path;
    std::unique_ptr<JournalReader> m_reader;
};

} // namespace

Q_DECLARE_METATYPE(std::function<void()>)

AsyncJournalReader::AsyncJournalReader(const QString &databasePath, QObject *parent)
    : QObject(parent)
{
    // A queued signal copies its argument by type name, so the closure type must be registered
    // before the first delivery.
    qRegisterMetaType<std::function<void()>>();
    m_thread.setObjectName(QStringLiteral("journal reader"));
    // No parent: an object that has one can't be moved to another thread.
    auto *host = new ReaderHost(databasePath);
    host->moveToThread(&m_thread);
    // The host is deleted in its own thread as that thread finishes, and its reader with it.
    connect(&m_thread, &QThread::finished, host, &QObject::deleteLater);
    // Queued, and cut when this object goes: a late result is dropped.
    connect(host, &ReaderHost::deliver, this, [](const std::function<void()> &result) { result(); });
    m_worker = host;
    m_thread.start();
}

AsyncJournalReader::~AsyncJournalReader()
{
    // quit() doesn't interrupt a running job, so wait() can block for as long as that job takes.
    // Destroying a QThread that is still running would end the program.
    m_thread.quit();
    m_thread.wait();
}

void AsyncJournalReader::post(Job job)
{
    auto *host = static_cast<ReaderHost *>(m_worker);
    QMetaObject::invokeMethod(
        host,
        [host, job] {
            job(host->reader(), [host](std::function<void()> result) { emit host->deliver(result); });
        },
        Qt::QueuedConnection);
}

void AsyncJournalReader::sessions(Done<QVector<SessionSummary>> done)
{
    run<QVector<SessionSummary>>([](JournalReader &r) { return r.sessions(); }, done);
}

void AsyncJournalReader::findCrashedSession(Done<CrashedSession> done)
{
    run<CrashedSession>([](JournalReader &r) { return r.findCrashedSession(); }, done);
}

void AsyncJournalReader::claimSession(const QString &session, Done<SessionClaim> done)
{
    // The session is captured by value because the job runs after this call has returned, when the
    // caller's string may be gone.
    run<SessionClaim>([session](JournalReader &r) { return r.claimSession(session); }, done);
}

void AsyncJournalReader::readings(const QString &session, bool includeCleared, Done<QVector<ReadingRow>> done)
{
    run<QVector<ReadingRow>>([session, includeCleared](JournalReader &r) { return r.readings(session, includeCleared); },
                             done);
}

void AsyncJournalReader::renameSession(const QString &session, const QString &name, Done<bool> done)
{
    run<bool>([session, name](JournalReader &r) { return r.renameSession(session, name); }, done);
}

void AsyncJournalReader::removeSession(const QString &session, Done<bool> done)
{
    run<bool>([session](JournalReader &r) { return r.removeSession(session); }, done);
}

#include "asyncjournalreader.moc"
