/*
 * Reads recorded sessions and their readings back from the journal, and also renames, claims and
 * deletes sessions. The public calls open the database on demand, run their query and leave any
 * failure in m_problem and m_detail, which open() resets first. A journal that does not exist yet
 * opens without a problem but stays closed, so listing calls return nothing while calls for a
 * named session report NoSuchSession. Session locks show whether a session is being recorded, and
 * one must be held before a session is continued or deleted.
 */
#include "journalreader.h"

#include "journalcodec.h"
#include "readingtable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Columns 0 to 12 of summarySelect() belong to the session. The first reading's columns start at
// 13 and the last reading's follow them, so a column added to the select must be counted here and
// in readSummary().
const int kSummaryColumns = 13;

QString summarySelect()
{
    // The left joins keep a session whose first or last reading has no row; its reading columns
    // are then null, and "f.seq IS NOT NULL" yields 0 to tell readSummary() so.
    return QStringLiteral("SELECT s.uuid, s.name, s.started_utc_ms, s.started_offset_s, s.updated_utc_ms,"
                          " s.updated_offset_s, s.ended_in_order, s.resistance_rows, s.stored_rows, s.voltage_rows,"
                          " s.cleared_rows, s.last_seq, f.seq IS NOT NULL, %1, %2"
                          " FROM sessions s"
                          " LEFT JOIN readings f ON f.session = s.id AND f.seq = s.first_seq"
                          " LEFT JOIN readings l ON l.session = s.id AND l.seq = s.last_seq")
        .arg(ReadingTable::selectColumns(QStringLiteral("f.")), ReadingTable::selectColumns(QStringLiteral("l.")));
}

QDateTime localTime(const QVariant &ms, const QVariant &offset)
{
    // Sessions store no time kind, so their times are loaded as local ones; loadTime() falls back
    // to the stored offset where the computer's differs.
    return JournalCodec::loadTime(ms, offset, int(JournalCodec::LocalTime), QVariant());
}

} // namespace

// Qt's connection names are shared by the whole process. The object's address in hex keeps two
// readers alive at the same time from taking over each other's connection.
JournalReader::JournalReader(const QString &databasePath)
    : m_db(databasePath, QStringLiteral("k5206-journal-reader-%1").arg(quintptr(this), 0, 16))
{
}

JournalReader::~JournalReader() = default;

bool JournalReader::open()
{
    succeed();
    if (m_db.isOpen())
        return true;
    // A missing file is no problem here, so true does not mean that a database is open: callers
    // check m_db.isOpen() as well. As nothing is remembered, the next call tries again and finds a
    // journal created meanwhile.
    const JournalDatabase::Outcome out = m_db.openForReading();
    if (out.problem != JournalProblem::None)
        return fail(out.problem, out.detail);
    return true;
}

bool JournalReader::fail(const QSqlError &error)
{
    return fail(JournalDatabase::problemOf(error),
                error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

// Returns false in every case, so that a caller can record the problem and leave in one statement.
bool JournalReader::fail(JournalProblem problem, const QString &detail)
{
    m_problem = problem;
    m_detail = detail;
    return false;
}

void JournalReader::succeed()
{
    m_problem = JournalProblem::None;
    m_detail.clear();
}

SessionSummary JournalReader::readSummary(const QSqlQuery &q)
{
    SessionSummary s;
    s.session = q.value(0).toString();
    s.name = q.value(1).toString();
    s.start = localTime(q.value(2), q.value(3));
    s.end = localTime(q.value(4), q.value(5));
    s.endedInOrder = q.value(6).toInt() != 0;
    s.resistanceRows = q.value(7).toLongLong();
    s.storedRows = q.value(8).toLongLong();
    s.voltageRows = q.value(9).toLongLong();
    s.clearedRows = q.value(10).toLongLong();
    s.lastSequence = q.value(11).toLongLong();
    s.hasReadings = q.value(12).toInt() != 0;
    if (s.hasReadings) {
        s.first = ReadingTable::read(q, kSummaryColumns);
        s.last = ReadingTable::read(q, kSummaryColumns + ReadingTable::selectColumnCount());
    }
    // The lock is looked at only for sessions not ended in order; one that was ended is never
    // live.
    s.live = !s.endedInOrder && SessionLock::isLive(m_db.path(), s.session);
    return s;
}

QVector<SessionSummary> JournalReader::sessions()
{
    const Use use(this);
    QVector<SessionSummary> out;
    if (!open() || !m_db.isOpen())
        return out;
    QSqlQuery q(m_db.database());
    q.setForwardOnly(true);
    if (!q.exec(summarySelect() + QStringLiteral(" ORDER BY s.started_utc_ms DESC, s.id DESC"))) {
        fail(q.lastError());
        return out;
    }
    while (q.next())
        out.append(readSummary(q));
    // next() returns false both at the end and on an error. After an error the sessions read so
    // far are still returned, with the problem set.
    if (q.lastError().isValid())
        fail(q.lastError());
    return out;
}

SessionSummary JournalReader::summary(const QString &session)
{
    const Use use(this);
    if (!open())
        return {};
    if (!m_db.isOpen()) {
        fail(JournalProblem::NoSuchSession);
        return {};
    }
    QSqlQuery q(m_db.database());
    q.setForwardOnly(true);
    q.prepare(summarySelect() + QStringLiteral(" WHERE s.uuid = ?"));
    q.addBindValue(session);
    if (!q.exec()) {
        fail(q.lastError());
        return {};
    }
    if (!q.next()) {
        if (q.lastError().isValid())
            fail(q.lastError());
        else
            fail(JournalProblem::NoSuchSession);
        return {};
    }
    return readSummary(q);
}

CrashedSession JournalReader::findCrashedSession()
{
    const Use use(this);
    if (!open() || !m_db.isOpen())
        return {};
    // The candidates are collected first, so that this query is finished before summary() runs its
    // own for each of them.
    QStringList candidates;
    {
        QSqlQuery q(m_db.database());
        q.setForwardOnly(true);
        // A session whose readings were all cleared is left out: with 10 resistance and 2 voltage
        // rows and 12 cleared, 12 > 12 fails.
        if (!q.exec(QStringLiteral("SELECT uuid FROM sessions WHERE ended_in_order = 0"
                                   " AND resistance_rows + stored_rows + voltage_rows > cleared_rows"
                                   " ORDER BY started_utc_ms DESC, id DESC"))) {
            fail(q.lastError());
            return {};
        }
        while (q.next())
            candidates << q.value(0).toString();
        if (q.lastError().isValid()) {
            fail(q.lastError());
            return {};
        }
    }
    for (const QString &session : candidates) {
        CrashedSession out;
        // Claimed before the summary is read again, so that the check below sees the session while
        // it is held. A session that cannot be claimed, such as one still being recorded, is
        // passed over.
        out.claim = SessionLock::claim(m_db.path(), session);
        if (!out.claim)
            continue;
        out.summary = summary(session);
        // Ended or emptied since the list was read: not one to offer.
        if (out.summary.isNull() || out.summary.endedInOrder || out.summary.keptRows() <= 0)
            continue;
        out.summary.live = false; // it is ours now, not another copy's
        return out;
    }
    // summary() may have recorded NoSuchSession for a candidate deleted since the list was read;
    // finding nothing to offer is no failure.
    succeed();
    return {};
}

SessionClaim JournalReader::claimSession(const QString &session)
{
    const Use use(this);
    // Looked up first, so that an unknown session is reported as such and not as one in use.
    if (summary(session).isNull())
        return nullptr;
    QString detail;
    SessionClaim claim = SessionLock::claim(m_db.path(), session, &detail);
    if (!claim)
        fail(JournalProblem::InUse, detail);
    return claim;
}

bool JournalReader::forEachReading(const QString &session, bool includeCleared,
                                   const std::function<bool(const ReadingRow &)> &visit)
{
    const Use use(this);
    if (!open())
        return false;
    if (!m_db.isOpen())
        return fail(JournalProblem::NoSuchSession);
    qint64 id = 0;
    {
        QSqlQuery q(m_db.database());
        q.prepare(QStringLiteral("SELECT id FROM sessions WHERE uuid = ?"));
        q.addBindValue(session);
        if (!q.exec())
            return fail(q.lastError());
        if (!q.next())
            return q.lastError().isValid() ? fail(q.lastError()) : fail(JournalProblem::NoSuchSession);
        id = q.value(0).toLongLong();
    }
    QSqlQuery q(m_db.database());
    q.setForwardOnly(true);
    // Binding 1 for the second placeholder makes the condition true for every row; binding 0
    // leaves only the rows not cleared.
    q.prepare(QStringLiteral("SELECT %1 FROM readings WHERE session = ? AND (cleared = 0 OR ?) ORDER BY seq")
                  .arg(ReadingTable::selectColumns()));
    q.addBindValue(id);
    q.addBindValue(int(includeCleared));
    if (!q.exec())
        return fail(q.lastError());
    ReadingTable::RowReader rows;
    while (q.next()) {
        // A visitor that stops early is no failure, so the result is true; false is kept for
        // errors, which may also come after some rows were visited.
        if (!visit(rows.read(q)))
            return true;
    }
    if (q.lastError().isValid())
        return fail(q.lastError());
    return true;
}

bool JournalReader::forEachBlock(const QString &session, bool includeCleared, int blockSize,
                                 const std::function<bool(const QVector<ReadingRow> &)> &visit)
{
    // A size of 0 or less becomes 1, giving blocks of one row.
    blockSize = qMax(1, blockSize);
    QVector<ReadingRow> block;
    block.reserve(blockSize);
    bool more = true;
    const bool read = forEachReading(session, includeCleared, [&](const ReadingRow &row) {
        block.append(row);
        if (block.size() < blockSize)
            return true;
        more = visit(block);
        // A new one: the visitor may keep the one it was given.
        block = QVector<ReadingRow>();
        block.reserve(blockSize);
        return more;
    });
    // Hands over the incomplete last block: 250 rows in blocks of 100 arrive as 100, 100 and 50.
    // After a read error the rows still waiting are dropped, though earlier blocks were already
    // visited.
    if (read && more && !block.isEmpty())
        visit(block);
    return read;
}

QVector<ReadingRow> JournalReader::readings(const QString &session, bool includeCleared)
{
    QVector<ReadingRow> out;
    // Rows gathered before an error are thrown away, so a partial session is never returned; the
    // recorded problem tells a failure from a session without readings.
    if (!forEachReading(session, includeCleared, [&](const ReadingRow &row) {
            out.append(row);
            return true;
        }))
        out.clear();
    return out;
}

bool JournalReader::renameSession(const QString &session, const QString &name)
{
    const Use use(this);
    if (!open())
        return false;
    if (!m_db.isOpen())
        return fail(JournalProblem::NoSuchSession);
    QSqlQuery q(m_db.database());
    q.prepare(QStringLiteral("UPDATE sessions SET name = ? WHERE uuid = ?"));
    // Qt binds a null QString as SQL NULL, so a string that is not null takes its place.
    q.addBindValue(name.isNull() ? QStringLiteral("") : name);
    q.addBindValue(session);
    if (!q.exec())
        return fail(q.lastError());
    // SQLite counts the rows matched, even when the name stays the same, so 0 means that no
    // session has this uuid.
    if (q.numRowsAffected() < 1)
        return fail(JournalProblem::NoSuchSession);
    return true;
}

bool JournalReader::removeSession(const QString &session)
{
    const Use use(this);
    const SessionSummary found = summary(session);
    if (found.isNull())
        return false;
    QString detail;
    // Held until the function returns, so the session stays claimed through the deletion and the
    // checkpoint.
    const SessionClaim claim = SessionLock::claim(m_db.path(), session, &detail);
    if (!claim)
        return fail(JournalProblem::InUse, detail);
    QSqlQuery q(m_db.database());
    // Takes the write lock at once, so that waiting for another writer happens here and not
    // between the two deletes.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(q.lastError());
    // The readings go first, since their session id is looked up through the sessions row that the
    // second delete removes.
    q.prepare(QStringLiteral("DELETE FROM readings WHERE session = (SELECT id FROM sessions WHERE uuid = ?)"));
    q.addBindValue(session);
    bool ok = q.exec();
    if (ok) {
        q.prepare(QStringLiteral("DELETE FROM sessions WHERE uuid = ?"));
        q.addBindValue(session);
        ok = q.exec();
    }
    if (ok)
        ok = q.exec(QStringLiteral("COMMIT"));
    if (!ok) {
        // Copied before the rollback, which runs on the same query and would replace its error.
        const QSqlError error = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
        return fail(error);
    }
    // The commit moved the freed pages to the end of the file (the journal
    // vacuums itself); the checkpoint cuts them off. Another copy reading at
    // the moment only delays the cut to a later checkpoint.
    if (q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        while (q.next()) {
        }
    succeed();
    return true;
}
