/*
 * Inserts readings through one of two paths that prepare() chooses: SQLite statements on the
 * driver's own handle, or a QSqlQuery. A set m_db marks the first and a set m_query the second;
 * finalize() clears both. On the direct path bindRow() fills the placeholders from left to right,
 * with helpers that advance a shared position, and the converted texts stay in m_text until the
 * statement has run. A reading already present is not an error but is reported through `inserted`:
 * a single row by a change count of zero, a group by a constraint failure.
 */
#include "readinginsert.h"

#include "journalcodec.h"
#include "readingtable.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace {

// Binds a text as the driver does: null as NULL. ASCII goes as UTF-8 from
// `scratch`; any other text as UTF-16, which SQLite converts as it did for
// the driver.
int bindText(sqlite3_stmt *st, int at, const QString &text, std::string &scratch)
{
    // A text that is empty but not null passes this test and is bound with length 0 from a valid
    // pointer, so it is stored as '' and not as NULL.
    if (text.isNull())
        return sqlite3_bind_null(st, at);
    const QChar *chars = text.constData();
    const int size = text.size();
    scratch.resize(size_t(size));
    for (int i = 0; i < size; ++i) {
        const ushort c = chars[i].unicode();
        // One character outside ASCII gives up the copy and binds the whole text as UTF-16. The
        // length is in bytes: 5 characters give 10.
        if (c >= 0x80)
            return sqlite3_bind_text16(st, at, chars, size * int(sizeof(QChar)), SQLITE_STATIC);
        scratch[size_t(i)] = char(c);
    }
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so `scratch` must not change
    // until the statement has been stepped.
    return sqlite3_bind_text(st, at, scratch.data(), size, SQLITE_STATIC);
}

int bindTime(sqlite3_stmt *st, int &at, const QDateTime &time, std::string &zoneScratch)
{
    const JournalCodec::TimeColumns t = JournalCodec::timeColumns(time);
    int code = SQLITE_OK;
    if (!t.valid) {
        // An invalid time fills as many columns as a valid one, four, so the values after it keep
        // their places.
        for (int i = 0; i < 4 && code == SQLITE_OK; ++i)
            code = sqlite3_bind_null(st, at++);
        return code;
    }
    if ((code = sqlite3_bind_int64(st, at++, t.utcMs)) != SQLITE_OK
        || (code = sqlite3_bind_int(st, at++, t.offsetS)) != SQLITE_OK
        || (code = sqlite3_bind_int(st, at++, t.timeKind)) != SQLITE_OK)
        return code;
    return bindText(st, at++, t.zone, zoneScratch);
}

int bindNumber(sqlite3_stmt *st, int &at, double value)
{
    // A number takes two columns. The absent half is bound as NULL explicitly, because a reset
    // statement keeps its old bindings and would otherwise store the preceding row's value.
    const JournalCodec::NumberColumns n = JournalCodec::numberColumns(value);
    const int code = n.hasReal ? sqlite3_bind_double(st, at, n.real) : sqlite3_bind_null(st, at);
    ++at;
    if (code != SQLITE_OK)
        return code;
    return n.hasBits ? sqlite3_bind_int64(st, at++, n.bits) : sqlite3_bind_null(st, at++);
}

int bindInfo(sqlite3_stmt *st, int &at, const DmmData::Info &info, std::string &scratch, QString &listText)
{
    const int code = sqlite3_bind_int(st, at++, int(info.first));
    if (code != SQLITE_OK)
        return code;
    scratch.clear();
    if (JournalCodec::storeIntList(info.second, &scratch))
        return sqlite3_bind_text(st, at++, scratch.data(), int(scratch.size()), SQLITE_STATIC);
    // The converted list goes into the caller's string, not a local one, since bindText() may bind
    // its characters in place and they must outlive this call.
    listText = JournalCodec::storeList(info.second);
    return bindText(st, at++, listText, scratch);
}

} // namespace

ReadingInsert::~ReadingInsert()
{
    finalize();
}

void ReadingInsert::finalize()
{
    // sqlite3_finalize() accepts null, so this also works when nothing, or just the first
    // statement, was prepared.
    sqlite3_finalize(m_one);
    sqlite3_finalize(m_group);
    m_one = m_group = nullptr;
    m_db = nullptr;
    m_query.reset();
}

bool ReadingInsert::sharesOurSqlite(const void *addressInDriver)
{
#if defined(Q_OS_UNIX)
    // The object that holds the driver, and the SQLite it would call: its
    // own copy, the one it links, or none. Only the very function this
    // program calls counts as the same library.
    Dl_info info {};
    if (!addressInDriver || !dladdr(addressInDriver, &info) || !info.dli_fname)
        return false;
    // RTLD_NOLOAD yields a handle only if the object is already loaded, so the check brings no new
    // library into the process. dlclose() gives back the reference taken here.
    void *object = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!object)
        return false;
    // The search covers the object and then its dependencies, so a SQLite that the driver merely
    // links is found too.
    const void *theirs = dlsym(object, "sqlite3_prepare_v3");
    dlclose(object);
    return theirs && theirs == reinterpret_cast<const void *>(&sqlite3_prepare_v3);
#else
    Q_UNUSED(addressInDriver)
    return false;
#endif
}

// Call this before anything else touches the connection, whose message later calls can replace.
// The mask reduces an extended code to its primary one: 2067 & 0xff is 19, SQLITE_CONSTRAINT.
QSqlError ReadingInsert::errorOf(int code, const QString &what) const
{
    // As the driver reports it: SQLite's words and its primary result code
    // (JournalDatabase::problemOf()).
    return QSqlError(what, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(), QSqlError::StatementError,
                     QString::number(code & 0xff));
}

bool ReadingInsert::prepare(const QSqlDatabase &db, QSqlError *error)
{
    finalize();
    QSqlDriver *driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    sqlite3 *direct = nullptr;
    // The type name is compared before the cast below, because the variant holds whatever handle
    // type the driver uses. The meta-object serves as an address inside the driver's plugin.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 && qgetenv("K5206_JOURNAL_BINDING") != "qt"
        && sharesOurSqlite(driver->metaObject()))
        direct = *static_cast<sqlite3 *const *>(handle.constData());
    if (!direct) {
        m_query = std::make_unique<QSqlQuery>(db);
        if (m_query->prepare(ReadingTable::insertStatement(1)))
            return true;
        *error = m_query->lastError();
        m_query.reset();
        return false;
    }
    // Set before preparing, since errorOf() reads the message from m_db.
    m_db = direct;
    const auto one = [&](int rows, sqlite3_stmt **statement) {
        const QByteArray sql = ReadingTable::insertStatement(rows).toUtf8();
        // The size includes the terminating zero, which spares SQLite a copy of the text. The
        // persistent flag tells it that the statement will be kept for long.
        const int code
            = sqlite3_prepare_v3(m_db, sql.constData(), sql.size() + 1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code == SQLITE_OK)
            return true;
        *error = errorOf(code, QStringLiteral("Unable to prepare the statement"));
        return false;
    };
    if (one(1, &m_one) && one(kGroup, &m_group))
        return true;
    // Drops the first statement if the second failed. The error was already built while m_db was
    // set.
    finalize();
    return false;
}

int ReadingInsert::bindRow(sqlite3_stmt *st, int at, qint64 session, qint64 sequence, const ReadingRow &r,
                           RowText &text)
{
    // In the order of ReadingTable::insertStatement().
    int code = SQLITE_OK;
    // Each bind still runs after a failure, but the first failing code is the one returned.
    const auto next = [&](int result) {
        if (code == SQLITE_OK)
            code = result;
    };
    next(sqlite3_bind_int64(st, at++, session));
    next(sqlite3_bind_int64(st, at++, sequence));
    next(sqlite3_bind_int(st, at++, 0)); // a new row is never cleared
    next(sqlite3_bind_int(st, at++, r.readingKind));
    next(sqlite3_bind_int(st, at++, r.origin));
    next(sqlite3_bind_int(st, at++, int(r.isDc)));
    // `at` goes by reference to the helpers that fill several columns: four for a time, two for a
    // number or an info. With the single values, a row comes to 34.
    next(bindTime(st, at, r.timeStamp, text.utf8[TimeZone]));
    next(bindTime(st, at, r.meterTime, text.utf8[MeterZone]));
    next(bindText(st, at++, r.valueText, text.utf8[ValueText]));
    next(bindNumber(st, at, r.numericValue));
    next(sqlite3_bind_int(st, at++, r.unitExponent));
    next(bindText(st, at++, r.unitPrefix, text.utf8[UnitPrefix]));
    next(sqlite3_bind_int(st, at++, r.nominalVoltage));
    next(sqlite3_bind_int(st, at++, r.outputVoltage));
    next(bindNumber(st, at, r.testCurrent));
    next(bindText(st, at++, r.currentPrefix, text.utf8[CurrentPrefix]));
    next(sqlite3_bind_int(st, at++, r.absorptionRatio));
    next(sqlite3_bind_int(st, at++, r.polarizationIndex));
    next(bindInfo(st, at, r.storeInfo, text.utf8[Store], text.list[0]));
    next(bindInfo(st, at, r.loadInfo, text.utf8[Load], text.list[1]));
    next(bindInfo(st, at, r.timingInfo, text.utf8[Timing], text.list[2]));
    next(bindInfo(st, at, r.compareInfo, text.utf8[Compare], text.list[3]));
    return code;
}

bool ReadingInsert::run(qint64 session, qint64 sequence, const ReadingRow &row, bool *inserted, QSqlError *error)
{
    if (m_query) {
        ReadingTable::bindInsert(*m_query, session, sequence, row);
        if (!m_query->exec()) {
            *error = m_query->lastError();
            return false;
        }
        *inserted = m_query->numRowsAffected() > 0;
        return true;
    }
    // Reached when prepare() has not succeeded; m_db is null then, so the error carries no SQLite
    // message.
    if (!m_one) {
        *error = errorOf(SQLITE_MISUSE, QStringLiteral("Unable to execute statement"));
        return false;
    }
    int code = bindRow(m_one, 1, session, sequence, row, m_text[0]);
    if (code != SQLITE_OK) {
        *error = errorOf(code, QStringLiteral("Unable to bind parameters"));
        sqlite3_reset(m_one);
        return false;
    }
    code = sqlite3_step(m_one);
    // An INSERT that returns no rows ends in SQLITE_DONE, so another result means failure.
    if (code != SQLITE_DONE) {
        // reset() gives the error of the step, as the driver reports it.
        code = sqlite3_reset(m_one);
        *error = errorOf(code == SQLITE_OK ? SQLITE_ERROR : code, QStringLiteral("Unable to fetch row"));
        return false;
    }
    *inserted = sqlite3_changes(m_db) > 0;
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // reading depends on this.
    sqlite3_reset(m_one);
    return true;
}

bool ReadingInsert::runGroup(qint64 session, const qint64 *sequences, const ReadingRow *const *rows, bool *inserted,
                             QSqlError *error)
{
    if (!m_group) {
        *error = errorOf(SQLITE_MISUSE, QStringLiteral("Unable to execute statement"));
        return false;
    }
    const int columns = ReadingTable::insertColumnCount();
    int code = SQLITE_OK;
    // Row i starts at placeholder 1 + i * columns: with 34 columns, row 0 at 1, row 1 at 35 and
    // row 15 at 511, ending at 544. Each row has its own m_text entry, because the texts of all
    // rows must stay intact until the one step.
    for (int i = 0; i < kGroup && code == SQLITE_OK; ++i)
        code = bindRow(m_group, 1 + i * columns, session, sequences[i], *rows[i], m_text[i]);
    if (code != SQLITE_OK) {
        *error = errorOf(code, QStringLiteral("Unable to bind parameters"));
        sqlite3_reset(m_group);
        return false;
    }
    code = sqlite3_step(m_group);
    if (code == SQLITE_DONE) {
        *inserted = true;
        sqlite3_reset(m_group);
        return true;
    }
    code = sqlite3_reset(m_group);
    // The mask lets extended codes match as well: 1555 & 0xff is 19. True with `inserted` false
    // tells the caller to write the rows singly, while false means a real error.
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
        // SQLite backed out the statement's rows; the transaction goes on.
        *inserted = false;
        return true;
    }
    *error = errorOf(code == SQLITE_OK ? SQLITE_ERROR : code, QStringLiteral("Unable to fetch row"));
    return false;
}
