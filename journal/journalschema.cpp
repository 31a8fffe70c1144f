/*
 * Recognises and creates the journal's tables through Qt's SQL classes. inspect() judges a
 * database by two numbers in its header and, when both are 0, by whether it holds anything.
 * prepare() starts from that judgement, sets the file-wide modes and then makes the tables in one
 * transaction. Both pass the first SQL error out through `error` and leave the connection open.
 */
#include "journalschema.h"

#include "readingtable.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace JournalSchema {

namespace {

const char kSessionsTable[] =
    "CREATE TABLE sessions ("
    " id INTEGER PRIMARY KEY,"
    " uuid TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL DEFAULT '',"
    " started_utc_ms INTEGER NOT NULL,"
    " started_offset_s INTEGER NOT NULL,"
    " updated_utc_ms INTEGER NOT NULL,"   // the end when ended in order, else the last write
    " updated_offset_s INTEGER NOT NULL,"
    " ended_in_order INTEGER NOT NULL DEFAULT 0,"
    " resistance_rows INTEGER NOT NULL DEFAULT 0," // live insulation-resistance readings
    " stored_rows INTEGER NOT NULL DEFAULT 0,"     // records from the meter's memory
    " voltage_rows INTEGER NOT NULL DEFAULT 0,"
    " cleared_rows INTEGER NOT NULL DEFAULT 0,"
    " first_seq INTEGER,"
    " last_seq INTEGER NOT NULL DEFAULT 0)";

bool exec(QSqlQuery &q, const QString &sql, QSqlError *error)
{
    if (q.exec(sql))
        return true;
    *error = q.lastError();
    return false;
}

// Reads the first column of the first row. A statement that gives no row counts as failed, with an
// error made up here when the driver has none to report.
bool scalar(QSqlQuery &q, const QString &sql, QVariant *out, QSqlError *error)
{
    if (!exec(q, sql, error))
        return false;
    if (!q.next()) {
        *error = q.lastError().isValid() ? q.lastError()
                                         : QSqlError(QStringLiteral("no result"), sql, QSqlError::StatementError);
        return false;
    }
    *out = q.value(0);
    // Ends the read at once: a statement still active could hinder the COMMIT or the change of
    // journal mode that follows on the same connection.
    q.finish();
    return true;
}

bool createTables(QSqlQuery &q, QSqlError *error)
{
    return exec(q, QLatin1String(kSessionsTable), error) && exec(q, ReadingTable::createStatement(), error)
        && exec(q, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId), error)
        && exec(q, QStringLiteral("PRAGMA user_version = %1").arg(kVersion), error);
}

} // namespace

State inspect(const QSqlDatabase &db, QSqlError *error)
{
    QSqlQuery q(db);
    QVariant app, version, tables;
    if (!scalar(q, QStringLiteral("PRAGMA application_id"), &app, error)
        || !scalar(q, QStringLiteral("PRAGMA user_version"), &version, error))
        return State::Failed;
    // SQLite leaves both numbers 0 until a program sets them, so only the count of schema entries
    // tells a new file (0) from another program's (say, 3).
    if (app.toInt() == 0 && version.toInt() == 0) {
        if (!scalar(q, QStringLiteral("SELECT count(*) FROM sqlite_master"), &tables, error))
            return State::Failed;
        return tables.toInt() == 0 ? State::Empty : State::Foreign;
    }
    if (app.toInt() != kApplicationId)
        return State::Foreign;
    if (version.toInt() > kVersion)
        return State::Newer;
    return version.toInt() < kVersion ? State::Older : State::Current;
}

// Only Failed stops it here; Foreign and Newer are not turned away, so the caller must have ruled
// them out with inspect().
bool prepare(QSqlDatabase &db, QSqlError *error)
{
    QSqlQuery q(db);
    const State state = inspect(db, error);
    if (state == State::Failed)
        return false;
    if (state == State::Empty) {
        // Pages freed by a commit go back to the system (a removed
        // recording gives its space back); settable only before any table.
        // Readings are only ever appended and marked, which frees none.
        if (!exec(q, QStringLiteral("PRAGMA auto_vacuum = FULL"), error))
            return false;
    }
    QVariant mode;
    if (!scalar(q, QStringLiteral("PRAGMA journal_mode = WAL"), &mode, error))
        return false;
    // SQLite answers with the mode now in force instead of an error when it cannot switch, so the
    // answer has to be compared.
    if (mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        *error = QSqlError(QStringLiteral("the file cannot be put in WAL mode"), mode.toString(),
                           QSqlError::StatementError);
        return false;
    }
    if (state == State::Current)
        return true;

    if (!exec(q, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    bool ok = true;
    QVariant version;
    // Asked again under the write lock: if two programs both found the file Empty, the second
    // waits at BEGIN, then reads 1 here and commits without making tables.
    ok = scalar(q, QStringLiteral("PRAGMA user_version"), &version, error);
    // Version 1 is the first; later versions add their steps here:
    // if (ok && version.toInt() == 1) ok = <1 to 2>; ...
    if (ok && version.toInt() == 0)
        ok = createTables(q, error);
    if (ok && !exec(q, QStringLiteral("COMMIT"), error))
        ok = false;
    // Run without exec(), so that `error` keeps the reason of the first failure.
    if (!ok)
        q.exec(QStringLiteral("ROLLBACK"));
    return ok;
}

} // namespace JournalSchema
