/*
 * Turns calls from the owning thread into requests on a mutex-guarded inbox and posts the worker a
 * wake-up when one is needed. The current session's name is kept on the calling side, so it
 * changes at once, ahead of the worker. Reading requests carry no session name, so the queue must
 * hold the Start or Continue before the readings that belong to it. Status and results come back
 * as signals, and the destructor lets the worker finish before it stops the thread.
 */
#include "journalwriter.h"

#include "journalop.h"

#include <QUuid>

#include <csignal>

namespace {

void registerTypes()
{
    // The initialiser of a static local runs once per process, however many writers are made.
    // Signals queued between threads need their argument types registered.
    static const bool done = [] {
        qRegisterMetaType<JournalStatus>();
        qRegisterMetaType<JournalProblem>();
        return true;
    }();
    Q_UNUSED(done)
}

} // namespace

JournalWriter::JournalWriter(const QString &databasePath, QObject *parent, const Timing &timing)
    : QObject(parent)
    , m_path(databasePath)
    , m_inbox(std::make_unique<JournalInbox>())
{
    registerTypes();
#ifdef SIGXFSZ
    // A file size limit then fails the write, which the writer reports and
    // tries again, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    m_thread.setObjectName(QStringLiteral("journal writer"));
    // Made without a parent, because Qt refuses to move an object that has one to another thread.
    m_worker = new JournalWorker(databasePath, m_inbox.get(), timing);
    m_worker->moveToThread(&m_thread);
    // Deferred deletes still run as the thread finishes, so the worker is destroyed there before
    // wait() returns.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &JournalWorker::committed, this, &JournalWriter::committed);
    // With `this` as context the lambda runs in the writer's own thread, so m_status needs no
    // lock.
    connect(m_worker, &JournalWorker::statusChanged, this, [this](const JournalStatus &status) {
        m_status = status;
        emit statusChanged(status);
    });
    connect(m_worker, &JournalWorker::databaseReplaced, this, &JournalWriter::databaseReplaced);
    connect(m_worker, &JournalWorker::flushed, this, &JournalWriter::flushed);
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, &JournalWorker::open, Qt::QueuedConnection);
}

JournalWriter::~JournalWriter()
{
    // Must come before quit(), since without a running event loop this call would block forever.
    // Wake-ups posted earlier are handled first.
    QMetaObject::invokeMethod(m_worker, &JournalWorker::finish, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void JournalWriter::push(JournalOp &&op)
{
    queue(&op, nullptr);
}

void JournalWriter::queue(JournalOp *op, const DmmData *reading)
{
    bool post;
    {
        QMutexLocker lock(&m_inbox->mutex);
        if (op)
            m_inbox->ops.push_back(std::move(*op));
        else
            m_inbox->ops.emplace_back().row.takeFrom(*reading);
        // While the flag is set, further requests post nothing: three appends in that time cost
        // one wake-up.
        post = !m_inbox->wakePosted;
        m_inbox->wakePosted = true;
    }
    // Posted after the mutex is released, so the woken thread does not run straight into it.
    if (post)
        QMetaObject::invokeMethod(m_worker, &JournalWorker::wake, Qt::QueuedConnection);
}

QString JournalWriter::startSession()
{
    endSession();
    JournalOp op;
    op.type = JournalOp::Start;
    op.session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    op.time = QDateTime::currentDateTime();
    m_current = op.session;
    push(std::move(op));
    return m_current;
}

bool JournalWriter::continueSession(const SessionClaim &claim, bool withCleared)
{
    if (!claim)
        return false;
    // Comes after the null check, so a refused claim leaves the running session alone, and before
    // the Continue request, so the End precedes it in the queue.
    endSession();
    JournalOp op;
    op.type = JournalOp::Continue;
    op.session = claim->session();
    op.claim = claim;
    op.unclear = withCleared;
    m_current = op.session;
    push(std::move(op));
    return true;
}

void JournalWriter::ensureSession()
{
    if (m_current.isEmpty())
        startSession();
}

void JournalWriter::append(const DmmData &reading)
{
    ensureSession();
    // Made in its place in the queue: the reading's fields are copied once
    // and no request is made, moved and destroyed on the way. The writer's
    // thread waits at most for that copy when it takes the queue.
    queue(nullptr, &reading);
}

void JournalWriter::append(const ReadingRow &row)
{
    ensureSession();
    JournalOp op;
    op.row = row;
    push(std::move(op));
}

void JournalWriter::markCleared(int readingKind)
{
    if (m_current.isEmpty())
        return;
    JournalOp op;
    op.type = JournalOp::Clear;
    op.session = m_current;
    op.kind = readingKind;
    push(std::move(op));
}

void JournalWriter::endSession()
{
    if (m_current.isEmpty())
        return;
    JournalOp op;
    op.type = JournalOp::End;
    op.session = m_current;
    op.time = QDateTime::currentDateTime();
    m_current.clear();
    push(std::move(op));
}

void JournalWriter::nameSession(const QString &name)
{
    ensureSession();
    JournalOp op;
    op.type = JournalOp::Name;
    op.session = m_current;
    op.name = name;
    push(std::move(op));
}

void JournalWriter::flush()
{
    QMetaObject::invokeMethod(m_worker, &JournalWorker::flushNow, Qt::QueuedConnection);
}
