/*
 * Writes the queued requests of a recording into the journal from the object's own event loop.
 * takeInbox() moves requests from the mutex-guarded inbox to m_backlog, and writeBacklog() hands
 * them in chunks to writeChunk(), one transaction each. m_head marks the first request not yet
 * committed, so a failed chunk is tried again as a whole. m_sessions mirrors the rows in the file
 * and is put back when a transaction is rolled back. A damaged file is replaced and written anew;
 * other failures end in failed(), which closes the file and starts the retry timer.
 */
#include "journalworker.h"

#include "journalcodec.h"
#include "qtcompat.h"
#include "readinginsert.h"
#include "readingtable.h"

#include <QSqlQuery>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

// Requests per transaction when many are waiting (after the file could not
// be written for a while); the thread takes new requests between them.
const size_t kChunk = 5000;

bool run(QSqlQuery &q, QSqlError *error)
{
    if (q.exec())
        return true;
    *error = q.lastError();
    return false;
}

} // namespace

// The statements used for every chunk, prepared once per opened connection. They belong to that
// connection, so they must be destroyed before it is closed or replaced.
struct JournalWorker::Statements
{
    explicit Statements(const QSqlDatabase &db)
        : begin(db)
        , commit(db)
        , summary(db)
    {
    }

    bool prepare(const QSqlDatabase &db, QSqlError *error)
    {
        const auto one = [error](QSqlQuery &q, const QString &sql) {
            if (q.prepare(sql))
                return true;
            *error = q.lastError();
            return false;
        };
        return insert.prepare(db, error) && one(begin, QStringLiteral("BEGIN IMMEDIATE"))
            && one(commit, QStringLiteral("COMMIT"))
            && one(summary,
                   QStringLiteral("UPDATE sessions SET updated_utc_ms = ?, updated_offset_s = ?, ended_in_order = ?,"
                                  " resistance_rows = ?, stored_rows = ?, voltage_rows = ?, cleared_rows = ?,"
                                  " first_seq = ?, last_seq = ? WHERE id = ?"));
    }

    ReadingInsert insert;
    QSqlQuery begin;
    QSqlQuery commit;
    QSqlQuery summary;
};

// Qt finds connections by name in one list for the whole program; the object's address in the name
// keeps two living workers apart. The timers are children, so they move along when the worker is
// moved to another thread.
JournalWorker::JournalWorker(const QString &databasePath, JournalInbox *inbox, const Timing &timing)
    : m_inbox(inbox)
    , m_timing(timing)
    , m_db(databasePath, QStringLiteral("k5206-journal-writer-%1").arg(quintptr(this), 0, 16))
    , m_batchTimer(new QTimer(this))
    , m_retryTimer(new QTimer(this))
{
    m_batchTimer->setSingleShot(true);
    m_retryTimer->setSingleShot(true);
    connect(m_batchTimer, &QTimer::timeout, this, [this] {
        takeInbox();
        writeBacklog(true);
    });
    connect(m_retryTimer, &QTimer::timeout, this, [this] {
        takeInbox();
        writeBacklog(true);
    });
}

JournalWorker::~JournalWorker()
{
    closeDatabase();
}

// Even with nothing to write, writeBacklog() opens the file first, so a problem is reported before
// the first reading arrives.
void JournalWorker::open()
{
    takeInbox();
    writeBacklog(true);
}

// A running timer is not started again, so a steady stream of calls cannot put off the write. With
// a batchMs of 200, calls at 0, 80 and 160 ms lead to one write at 200 ms.
void JournalWorker::wake()
{
    if (!m_batchTimer->isActive())
        m_batchTimer->start(m_timing.batchMs);
}

// The retry timer must be stopped first, because writeBacklog() does nothing while it runs.
// Without yielding, everything is written or has failed on return, and flushed() has been emitted
// with the result.
void JournalWorker::flushNow()
{
    m_flushRequested = true;
    m_retryTimer->stop();
    takeInbox();
    writeBacklog(false);
}

void JournalWorker::finish()
{
    m_batchTimer->stop();
    m_retryTimer->stop();
    takeInbox();
    writeBacklog(false);
    // The last write may have failed and started the timer again.
    m_retryTimer->stop();
    // Sessions not ended in order stay so, free for the next start to offer.
    m_sessions.clear();
    m_current.clear();
    closeDatabase();
}

void JournalWorker::takeInbox()
{
    // The requests not written yet are m_backlog from m_head on. When all
    // were written the inbox's vector becomes the backlog as it is, and the
    // emptied backlog the inbox's: no request is moved.
    if (m_head == m_backlog.size()) {
        m_backlog.clear();
        m_head = m_counted = 0;
        // A burst (a slow disk, a busy machine) grew the queue: its memory
        // goes back rather than stay with the program for good.
        if (m_backlog.capacity() > JournalInbox::kRoom)
            std::vector<JournalOp>().swap(m_backlog);
        // The room is reserved before the lock is taken, so that whoever fills the inbox does not
        // wait for an allocation. The swap hands this empty vector over as the new inbox.
        if (m_backlog.capacity() < JournalInbox::kRoom)
            m_backlog.reserve(JournalInbox::kRoom);
        {
            QMutexLocker lock(&m_inbox->mutex);
            m_backlog.swap(m_inbox->ops);
            // Lowered under the same lock as the swap: a request is either in the vector taken
            // here or is added after the flag was lowered.
            m_inbox->wakePosted = false;
        }
    } else {
        m_taken.clear();
        if (m_taken.capacity() < JournalInbox::kRoom)
            m_taken.reserve(JournalInbox::kRoom);
        {
            QMutexLocker lock(&m_inbox->mutex);
            m_taken.swap(m_inbox->ops);
            m_inbox->wakePosted = false;
        }
        // Written requests are dropped only once they make up half the backlog, so no more are
        // moved than are removed. With 6000 of 10000 written, 4000 move to the front and m_counted
        // falls from 10000 to 4000.
        if (m_head > 0 && m_head >= m_backlog.size() / 2) {
            m_backlog.erase(m_backlog.begin(), m_backlog.begin() + long(m_head));
            m_counted -= m_head;
            m_head = 0;
        }
        m_backlog.insert(m_backlog.end(), std::make_move_iterator(m_taken.begin()),
                         std::make_move_iterator(m_taken.end()));
        m_taken.clear();
        if (m_taken.capacity() > JournalInbox::kRoom)
            std::vector<JournalOp>().swap(m_taken);
    }
    bool any = false;
    // Starts at m_counted, so that a reading which stays in the backlog over several calls is
    // counted as held once.
    for (size_t i = m_counted; i < m_backlog.size(); ++i) {
        if (m_backlog[i].type == JournalOp::Append)
            ++m_heldAppends;
        any = true;
    }
    m_counted = m_backlog.size();
    if (!m_status.saving() && any) {
        JournalStatus status = m_status;
        status.heldRows = m_heldAppends;
        reportStatus(status);
    }
}

// Returns at once while a retry is pending, so new requests do not try the file again before its
// time. With `yield` it writes one chunk per turn of the event loop: 12000 requests go as 5000,
// 5000 and 2000.
void JournalWorker::writeBacklog(bool yield)
{
    if (m_retryTimer->isActive() || !ensureOpen())
        return;
    while (m_head < m_backlog.size()) {
        // Needed on each pass: replacing a damaged file drops the statements, which must be
        // prepared again for the new one.
        if (!ensureOpen())
            return;
        const size_t count = std::min(m_backlog.size() - m_head, kChunk);
        QSqlError error;
        QString failure;
        if (!writeChunk(count, &error, &failure)) {
            // `failure` is filled when a session cannot be claimed. That is no SQL error, so
            // `error` says nothing about it and must not be tested for damage.
            if (failure.isEmpty() && JournalDatabase::isDamage(error)) {
                m_statements.reset();
                const JournalDatabase::Outcome out = m_db.replaceDamaged(error.databaseText());
                m_reload = true;
                if (!out.movedTo.isEmpty())
                    emit databaseReplaced(out.movedTo, out.movedBecause);
                if (out.problem != JournalProblem::None) {
                    failed(out.problem, out.detail);
                    return;
                }
                // m_head has not moved, so the same chunk goes into the new file. m_reload makes
                // writeChunk() look the sessions up there; those not found get a new row with
                // their next reading.
                continue;
            }
            if (!failure.isEmpty())
                failed(JournalProblem::CannotWrite, failure);
            else
                failed(JournalDatabase::problemOf(error), error.databaseText().isEmpty() ? error.text() : error.databaseText());
            return;
        }
        // Only after the commit do requests count as written. Appended rows keep their memory
        // until the backlog is cleared or shortened.
        for (size_t i = 0; i < count; ++i) {
            JournalOp &done = m_backlog[m_head++];
            if (done.type == JournalOp::Append)
                --m_heldAppends;
            else
                done = JournalOp(); // a claim it holds goes back now
        }
        if (yield && m_head < m_backlog.size()) {
            // The flag keeps at most one continuation queued, even if a timer calls in between.
            if (!m_continuePosted) {
                m_continuePosted = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_continuePosted = false;
                        takeInbox();
                        writeBacklog(true);
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
    }
    // clear() keeps the vector's memory for takeInbox() to use again. The empty status says that
    // saving works, and reportStatus() passes it on only after a problem.
    m_backlog.clear();
    m_head = m_counted = 0;
    reportStatus(JournalStatus());
    if (m_flushRequested) {
        m_flushRequested = false;
        emit flushed(true);
    }
}

// Ready means open and prepared. Both are checked, since the statements are also dropped while a
// damaged file is being replaced.
bool JournalWorker::ensureOpen()
{
    if (m_db.isOpen() && m_statements)
        return true;
    m_statements.reset();
    const JournalDatabase::Outcome out = m_db.openForWriting();
    // Told before the problem is looked at, because the old file may have been moved aside even if
    // opening then failed.
    if (!out.movedTo.isEmpty()) {
        m_reload = true;
        emit databaseReplaced(out.movedTo, out.movedBecause);
    }
    if (out.problem != JournalProblem::None) {
        failed(out.problem, out.detail);
        return false;
    }
    m_statements = std::make_unique<Statements>(m_db.database());
    QSqlError error;
    if (!m_statements->prepare(m_db.database(), &error)) {
        failed(JournalDatabase::problemOf(error), error.databaseText());
        return false;
    }
    return true;
}

// Leaves the backlog as it is and closes the file, so that the next try starts with a fresh open.
// A waiting flush is answered with false now, though the retries go on.
void JournalWorker::failed(JournalProblem problem, const QString &detail)
{
    closeDatabase();
    JournalStatus status;
    status.problem = problem;
    status.detail = detail;
    status.heldRows = m_heldAppends;
    reportStatus(status);
    m_retryTimer->start(m_timing.retryMs);
    if (m_flushRequested) {
        m_flushRequested = false;
        emit flushed(false);
    }
}

void JournalWorker::closeDatabase()
{
    m_statements.reset();
    m_db.close();
    // What the file holds is read again on the next open: a failed commit
    // may have been written after all, and a replaced file holds nothing.
    m_reload = true;
}

// A retry that fails in the same way with the same number of held readings emits nothing.
void JournalWorker::reportStatus(const JournalStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

// Writes `count` requests from m_head on in one transaction, or none of them. It does not move
// m_head; writeBacklog() does that on success.
bool JournalWorker::writeChunk(size_t count, QSqlError *error, QString *failure)
{
    if (!run(m_statements->begin, error))
        return false;
    // Applying requests changes ids, counts and claims in memory, which must match the file again
    // after a rollback. m_assigned is left out on purpose: numbers already given stay with their
    // requests.
    const Sessions before = m_sessions;
    const QString currentBefore = m_current;
    const auto undo = [&] {
        QSqlQuery(m_db.database()).exec(QStringLiteral("ROLLBACK"));
        m_sessions = before;
        m_current = currentBefore;
    };

    // Done inside the transaction, so that the counts read here cannot be changed by another
    // program before the new ones are written.
    if (m_reload) {
        for (auto &entry : m_sessions) {
            if (!loadSession(entry.second, error)) {
                undo();
                return false;
            }
        }
    }
    for (size_t i = 0; i < count;) {
        // The count is checked before startsGroup(), which reads kGroup requests without looking
        // at the end of the backlog. What does not fill a group goes one by one.
        const bool group = count - i >= size_t(ReadingInsert::kGroup) && startsGroup(m_head + i);
        if (!(group ? appendGroup(m_head + i, error, failure) : apply(m_backlog[m_head + i], error, failure))) {
            undo();
            return false;
        }
        i += group ? size_t(ReadingInsert::kGroup) : 1;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (auto &entry : m_sessions) {
        Session &s = entry.second;
        // A session without an id has no row to update, as it has had no reading yet.
        if (!s.dirty || !s.id)
            continue;
        // An ended session keeps the time its End request brought.
        if (!s.ended)
            s.updated = now;
        if (!writeSummary(s, error)) {
            undo();
            return false;
        }
    }
    if (!run(m_statements->commit, error)) {
        undo();
        return false;
    }
    m_reload = false;

    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        Session &s = it->second;
        // Emitted only now that the commit has succeeded, so the counts passed on are in the file.
        if (s.dirty && s.id)
            emit committed(s.uuid, s.rows(), s.lastSeq);
        s.dirty = false;
        s.named = false;
        if (s.ended)
            it = m_sessions.erase(it); // gives its lock back
        else
            ++it;
    }
    return true;
}

// Carries out one request inside writeChunk()'s transaction; false makes the caller roll back the
// whole chunk. Clear, End and Name for an unknown session return true, because a failure would be
// retried forever and hold up all requests behind it.
bool JournalWorker::apply(JournalOp &op, QSqlError *error, QString *failure)
{
    switch (op.type) {
    // Touches no file: ensureSessionRow() takes the lock and makes the row with the first reading,
    // so a recording without readings leaves no row.
    case JournalOp::Start: {
        Session s;
        s.uuid = op.session;
        s.started = op.time;
        s.updated = op.time;
        m_sessions[s.uuid] = s;
        m_current = s.uuid;
        return true;
    }
    case JournalOp::Continue: {
        Session s;
        s.uuid = op.session;
        s.lock = op.claim;
        s.started = QDateTime::currentDateTime();
        s.updated = s.started;
        if (!loadSession(s, error))
            return false;
        // Has the summary written even if no reading follows. When the row is not there, the
        // session is treated like a new one.
        s.dirty = s.id != 0;
        if (op.unclear && s.id) {
            QSqlQuery q(m_db.database());
            q.prepare(QStringLiteral("UPDATE readings SET cleared = 0 WHERE session = ? AND cleared = 1"));
            q.addBindValue(s.id);
            if (!run(q, error))
                return false;
            // The driver gives -1 when it does not know the number of rows, which must not be
            // added to the count.
            s.clearedRows = std::max<qint64>(0, s.clearedRows - std::max(0, q.numRowsAffected()));
        }
        qint64 &assigned = m_assigned[s.uuid];
        assigned = std::max(assigned, s.lastSeq);
        m_sessions[s.uuid] = s;
        m_current = s.uuid;
        return true;
    }
    case JournalOp::Append: {
        if (m_current.isEmpty()) {
            // The writer starts a session before the first reading; this
            // only keeps a reading that came without one.
            JournalOp start;
            start.type = JournalOp::Start;
            start.session = QUuid::createUuid().toString(QUuid::WithoutBraces);
            start.time = QDateTime::currentDateTime();
            apply(start, error, failure);
        }
        Session &s = m_sessions[m_current];
        if (!ensureSessionRow(s, error, failure))
            return false;
        // The number is kept in the request, so a second try after a rollback uses the same one. A
        // reading that was stored after all is then recognised instead of stored twice.
        if (!op.sequence)
            op.sequence = ++m_assigned[s.uuid];
        bool inserted = false;
        if (!m_statements->insert.run(s.id, op.sequence, op.row, &inserted, error))
            return false;
        // A reading already in the file is also in the counts loaded from it, so it is not counted
        // again.
        if (inserted)
            countWritten(s, op);
        s.dirty = true;
        return true;
    }
    case JournalOp::Clear: {
        auto it = m_sessions.find(op.session);
        if (it == m_sessions.end() || !it->second.id)
            return true;
        Session &s = it->second;
        QSqlQuery q(m_db.database());
        // A negative kind clears all kinds. Only readings not cleared yet are touched, so the
        // affected rows can be added up: with 4 of 10 cleared, clearing all adds 6. Readings
        // behind this request in the backlog are not in the table yet and stay uncleared.
        q.prepare(QStringLiteral("UPDATE readings SET cleared = 1 WHERE session = ? AND cleared = 0"
                                 " AND (? < 0 OR kind = ?)"));
        q.addBindValue(s.id);
        q.addBindValue(op.kind);
        q.addBindValue(op.kind);
        if (!run(q, error))
            return false;
        s.clearedRows += std::max(0, q.numRowsAffected());
        s.dirty = true;
        return true;
    }
    case JournalOp::End: {
        auto it = m_sessions.find(op.session);
        if (it == m_sessions.end())
            return true;
        Session &s = it->second;
        // Only marked here; writeChunk() writes the summary and drops the session after the
        // commit.
        s.ended = true;
        s.updated = op.time;
        s.dirty = true;
        // A newer session may have been started already and then stays the current one.
        if (m_current == s.uuid)
            m_current.clear();
        return true;
    }
    case JournalOp::Name: {
        auto it = m_sessions.find(op.session);
        if (it == m_sessions.end())
            return true;
        Session &s = it->second;
        s.name = op.name;
        s.named = true;
        // Without a row the name waits in memory for ensureSessionRow() to insert it.
        if (!s.id)
            return true;
        QSqlQuery q(m_db.database());
        q.prepare(QStringLiteral("UPDATE sessions SET name = ? WHERE id = ?"));
        q.addBindValue(s.name);
        q.addBindValue(s.id);
        return run(q, error);
    }
    }
    return true;
}

// The session must have its row already, so its first reading goes through apply(), which makes
// one. The caller guarantees that kGroup requests are there from `first` on.
bool JournalWorker::startsGroup(size_t first) const
{
    if (m_current.isEmpty() || !m_statements->insert.bindsDirectly())
        return false;
    const auto it = m_sessions.find(m_current);
    if (it == m_sessions.end() || !it->second.id)
        return false;
    for (size_t i = first; i < first + size_t(ReadingInsert::kGroup); ++i)
        if (m_backlog[i].type != JournalOp::Append)
            return false;
    return true;
}

bool JournalWorker::appendGroup(size_t first, QSqlError *error, QString *failure)
{
    Session &s = m_sessions[m_current];
    qint64 &assigned = m_assigned[s.uuid];
    qint64 sequences[ReadingInsert::kGroup];
    const ReadingRow *rows[ReadingInsert::kGroup];
    for (int i = 0; i < ReadingInsert::kGroup; ++i) {
        JournalOp &op = m_backlog[first + size_t(i)];
        if (!op.sequence)
            op.sequence = ++assigned;
        sequences[i] = op.sequence;
        // Points into m_backlog, which must not change until runGroup() has returned.
        rows[i] = &op.row;
    }
    bool inserted = false;
    if (!m_statements->insert.runGroup(s.id, sequences, rows, &inserted, error))
        return false;
    if (!inserted) {
        // Some were written before (a commit that failed but was written
        // after all): one by one, each that is not there yet.
        for (int i = 0; i < ReadingInsert::kGroup; ++i)
            if (!apply(m_backlog[first + size_t(i)], error, failure))
                return false;
        return true;
    }
    for (int i = 0; i < ReadingInsert::kGroup; ++i)
        countWritten(s, m_backlog[first + size_t(i)]);
    s.dirty = true;
    return true;
}

// Puts each reading under exactly one count. Voltage is tested first, so a stored voltage reading
// counts as voltage. A firstSeq of 0 means none yet: numbers 7 and then 5 give a first of 5 and a
// last of 7.
void JournalWorker::countWritten(Session &s, const JournalOp &op)
{
    if (op.row.readingKind == DmmData::Voltage)
        ++s.voltageRows;
    else if (op.row.origin == DmmData::Stored)
        ++s.storedRows;
    else
        ++s.resistanceRows;
    s.firstSeq = s.firstSeq ? std::min(s.firstSeq, op.sequence) : op.sequence;
    s.lastSeq = std::max(s.lastSeq, op.sequence);
}

// Brings a session in line with its row, whose counts replace those in memory. A missing row is no
// failure: it returns true with an id of 0.
bool JournalWorker::loadSession(Session &s, QSqlError *error)
{
    QSqlQuery q(m_db.database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, name, started_utc_ms, started_offset_s, resistance_rows, stored_rows,"
                             " voltage_rows, cleared_rows, first_seq, last_seq FROM sessions WHERE uuid = ?"));
    q.addBindValue(s.uuid);
    if (!run(q, error))
        return false;
    if (!q.next()) {
        if (q.lastError().isValid()) {
            *error = q.lastError();
            return false;
        }
        // Not in this file (yet): its rows start anew here.
        s.id = 0;
        s.firstSeq = s.lastSeq = 0;
        s.resistanceRows = s.storedRows = s.voltageRows = s.clearedRows = 0;
        return true;
    }
    s.id = q.value(0).toLongLong();
    // A name asked for while the session had no id outweighs the one in the file and is written
    // back below.
    if (!s.named)
        s.name = q.value(1).toString();
    s.started = JournalCodec::loadTime(q.value(2), q.value(3), int(JournalCodec::LocalTime), QVariant());
    s.resistanceRows = q.value(4).toLongLong();
    s.storedRows = q.value(5).toLongLong();
    s.voltageRows = q.value(6).toLongLong();
    s.clearedRows = q.value(7).toLongLong();
    // NULL, for a session without readings, becomes 0 here, and writeSummary() turns 0 into NULL
    // again.
    s.firstSeq = q.value(8).toLongLong();
    s.lastSeq = q.value(9).toLongLong();
    qint64 &assigned = m_assigned[s.uuid];
    // The file may lag behind the numbers given: if it ends at 40 but 41 to 45 belong to readings
    // still waiting, the next must be 46.
    assigned = std::max(assigned, s.lastSeq);
    if (s.named && !s.name.isNull()) {
        QSqlQuery name(m_db.database());
        name.prepare(QStringLiteral("UPDATE sessions SET name = ? WHERE id = ?"));
        name.addBindValue(s.name);
        name.addBindValue(s.id);
        return run(name, error);
    }
    return true;
}

bool JournalWorker::ensureSessionRow(Session &s, QSqlError *error, QString *failure)
{
    if (s.id)
        return true;
    // Claimed before the row is inserted, so another copy never sees a committed row of this
    // session that nobody holds.
    if (!s.lock) {
        QString detail;
        s.lock = SessionLock::claim(m_db.path(), s.uuid, &detail);
        if (!s.lock) {
            *failure = detail;
            return false;
        }
    }
    // The row can exist already: if a commit reported an error but was written after all, the
    // Start request runs again and finds its own row here.
    if (!loadSession(s, error))
        return false;
    if (s.id)
        return true;
    const JournalCodec::StoredTime started = JournalCodec::storeTime(s.started);
    QSqlQuery q(m_db.database());
    q.prepare(QStringLiteral("INSERT INTO sessions (uuid, name, started_utc_ms, started_offset_s, updated_utc_ms,"
                             " updated_offset_s) VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(s.uuid);
    // Qt binds a null QString as NULL, which the NOT NULL column would refuse.
    q.addBindValue(s.name.isNull() ? QStringLiteral("") : s.name);
    q.addBindValue(started.utcMs);
    q.addBindValue(started.offsetS);
    q.addBindValue(started.utcMs);
    q.addBindValue(started.offsetS);
    if (!run(q, error))
        return false;
    s.id = q.lastInsertId().toLongLong();
    return true;
}

bool JournalWorker::writeSummary(const Session &s, QSqlError *error)
{
    const JournalCodec::StoredTime updated = JournalCodec::storeTime(s.updated);
    QSqlQuery &q = m_statements->summary;
    // The positions follow the question marks of the UPDATE in Statements::prepare(); a change to
    // one needs the same change in the other. The values are totals, not increments, so writing
    // them twice gives the same row.
    q.bindValue(0, updated.utcMs);
    q.bindValue(1, updated.offsetS);
    q.bindValue(2, int(s.ended));
    q.bindValue(3, s.resistanceRows);
    q.bindValue(4, s.storedRows);
    q.bindValue(5, s.voltageRows);
    q.bindValue(6, s.clearedRows);
    q.bindValue(7, s.firstSeq ? QVariant(s.firstSeq) : QtCompat::nullValue<qlonglong>());
    q.bindValue(8, s.lastSeq);
    q.bindValue(9, s.id);
    return run(q, error);
}
