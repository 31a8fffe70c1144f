#include "journalworker.h"

#include "journalcodec.h"
#include "qtcompat.h"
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

struct JournalWorker::Statements
{
    explicit Statements(const QSqlDatabase &db)
        : insert(db)
        , begin(db)
        , commit(db)
        , summary(db)
    {
    }

    bool prepare(QSqlError *error)
    {
        const auto one = [error](QSqlQuery &q, const QString &sql) {
            if (q.prepare(sql))
                return true;
            *error = q.lastError();
            return false;
        };
        return one(insert, ReadingTable::insertStatement()) && one(begin, QStringLiteral("BEGIN IMMEDIATE"))
            && one(commit, QStringLiteral("COMMIT"))
            && one(summary,
                   QStringLiteral("UPDATE sessions SET updated_utc_ms = ?, updated_offset_s = ?, ended_in_order = ?,"
                                  " resistance_rows = ?, stored_rows = ?, voltage_rows = ?, cleared_rows = ?,"
                                  " first_seq = ?, last_seq = ? WHERE id = ?"));
    }

    QSqlQuery insert;
    QSqlQuery begin;
    QSqlQuery commit;
    QSqlQuery summary;
};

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

void JournalWorker::open()
{
    takeInbox();
    writeBacklog(true);
}

void JournalWorker::wake()
{
    if (!m_batchTimer->isActive())
        m_batchTimer->start(m_timing.batchMs);
}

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
    m_retryTimer->stop();
    // Sessions not ended in order stay so, free for the next start to offer.
    m_sessions.clear();
    m_current.clear();
    closeDatabase();
}

void JournalWorker::takeInbox()
{
    m_taken.clear();
    if (m_taken.capacity() < JournalInbox::kRoom)
        m_taken.reserve(JournalInbox::kRoom);
    {
        QMutexLocker lock(&m_inbox->mutex);
        m_taken.swap(m_inbox->ops);
        m_inbox->wakePosted = false;
    }
    const bool any = !m_taken.empty();
    for (JournalOp &op : m_taken) {
        if (op.type == JournalOp::Append)
            ++m_heldAppends;
        m_backlog.push_back(std::move(op));
    }
    m_taken.clear();
    // A burst (a slow disk, a busy machine) grew the queue: its memory goes
    // back rather than stay with the program for good.
    if (m_taken.capacity() > 1024)
        std::vector<JournalOp>().swap(m_taken);
    if (!m_status.saving() && any) {
        JournalStatus status = m_status;
        status.heldRows = m_heldAppends;
        reportStatus(status);
    }
}

void JournalWorker::writeBacklog(bool yield)
{
    if (m_retryTimer->isActive() || !ensureOpen())
        return;
    while (!m_backlog.empty()) {
        if (!ensureOpen())
            return;
        const size_t count = std::min(m_backlog.size(), kChunk);
        QSqlError error;
        QString failure;
        if (!writeChunk(count, &error, &failure)) {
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
                continue;
            }
            if (!failure.isEmpty())
                failed(JournalProblem::CannotWrite, failure);
            else
                failed(JournalDatabase::problemOf(error), error.databaseText().isEmpty() ? error.text() : error.databaseText());
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            if (m_backlog.front().type == JournalOp::Append)
                --m_heldAppends;
            m_backlog.pop_front();
        }
        if (yield && !m_backlog.empty()) {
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
    reportStatus(JournalStatus());
    if (m_flushRequested) {
        m_flushRequested = false;
        emit flushed(true);
    }
}

bool JournalWorker::ensureOpen()
{
    if (m_db.isOpen() && m_statements)
        return true;
    const JournalDatabase::Outcome out = m_db.openForWriting();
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
    if (!m_statements->prepare(&error)) {
        failed(JournalDatabase::problemOf(error), error.databaseText());
        return false;
    }
    return true;
}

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

void JournalWorker::reportStatus(const JournalStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

bool JournalWorker::writeChunk(size_t count, QSqlError *error, QString *failure)
{
    if (!run(m_statements->begin, error))
        return false;
    const Sessions before = m_sessions;
    const QString currentBefore = m_current;
    const auto undo = [&] {
        QSqlQuery(m_db.database()).exec(QStringLiteral("ROLLBACK"));
        m_sessions = before;
        m_current = currentBefore;
    };

    if (m_reload) {
        for (auto &entry : m_sessions) {
            if (!loadSession(entry.second, error)) {
                undo();
                return false;
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (!apply(m_backlog[i], error, failure)) {
            undo();
            return false;
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (auto &entry : m_sessions) {
        Session &s = entry.second;
        if (!s.dirty || !s.id)
            continue;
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

bool JournalWorker::apply(JournalOp &op, QSqlError *error, QString *failure)
{
    switch (op.type) {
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
        s.dirty = s.id != 0;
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
        if (!op.sequence)
            op.sequence = ++m_assigned[s.uuid];
        QSqlQuery &insert = m_statements->insert;
        ReadingTable::bindInsert(insert, s.id, op.sequence, op.row);
        if (!run(insert, error))
            return false;
        if (insert.numRowsAffected() > 0) {
            if (op.row.readingKind == DmmData::Voltage)
                ++s.voltageRows;
            else if (op.row.origin == DmmData::Stored)
                ++s.storedRows;
            else
                ++s.resistanceRows;
            s.firstSeq = s.firstSeq ? std::min(s.firstSeq, op.sequence) : op.sequence;
            s.lastSeq = std::max(s.lastSeq, op.sequence);
        }
        s.dirty = true;
        return true;
    }
    case JournalOp::Clear: {
        auto it = m_sessions.find(op.session);
        if (it == m_sessions.end() || !it->second.id)
            return true;
        Session &s = it->second;
        QSqlQuery q(m_db.database());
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
        s.ended = true;
        s.updated = op.time;
        s.dirty = true;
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
    if (!s.named)
        s.name = q.value(1).toString();
    s.started = JournalCodec::loadTime(q.value(2), q.value(3), int(JournalCodec::LocalTime), QVariant());
    s.resistanceRows = q.value(4).toLongLong();
    s.storedRows = q.value(5).toLongLong();
    s.voltageRows = q.value(6).toLongLong();
    s.clearedRows = q.value(7).toLongLong();
    s.firstSeq = q.value(8).toLongLong();
    s.lastSeq = q.value(9).toLongLong();
    qint64 &assigned = m_assigned[s.uuid];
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
    if (!s.lock) {
        QString detail;
        s.lock = SessionLock::claim(m_db.path(), s.uuid, &detail);
        if (!s.lock) {
            *failure = detail;
            return false;
        }
    }
    if (!loadSession(s, error))
        return false;
    if (s.id)
        return true;
    const JournalCodec::StoredTime started = JournalCodec::storeTime(s.started);
    QSqlQuery q(m_db.database());
    q.prepare(QStringLiteral("INSERT INTO sessions (uuid, name, started_utc_ms, started_offset_s, updated_utc_ms,"
                             " updated_offset_s) VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(s.uuid);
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
