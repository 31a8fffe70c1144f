#ifndef K5206_READINGINSERT_H
#define K5206_READINGINSERT_H

#include "readingrow.h"

#include <QSqlError>

#include <memory>
#include <string>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// The writer's INSERT into `readings` (ReadingTable::insertStatement()),
// prepared once on a connection and run for every reading written through
// it: one row at a time, or kGroup rows in one statement, which spares
// SQLite most of the work it does per statement.
//
// Where the driver's SQLite is the library this program links (one copy of
// SQLite in the process, as on Debian), it binds through the connection's
// own handle (the driver hands it out for this) instead of through
// QSqlQuery, which copies each of the 34 values of a row into a variant,
// files each under a name made for it, and gives every text to SQLite as
// UTF-16 to be converted: that was more than half of the writer's time per
// reading. The values bound are those the driver would bind, so the row
// stored is the same byte for byte: integers, doubles, NULL for a null
// text, ASCII texts as UTF-8 and any other text as the driver gives it
// (UTF-16).
//
// Where the driver carries a SQLite of its own, handing its connection to
// another copy of the library would mix two sets of locks and caches on one
// file; there every row goes through QSqlQuery, one at a time, and no group
// is offered. The environment variable K5206_JOURNAL_BINDING=qt asks for
// that path anywhere (the tests run the journal both ways).
//
// Transactions stay the connection's (BEGIN and COMMIT through QSqlQuery).
// Destroy the statements before the connection closes: SQLite does not
// close a connection with statements left.
class ReadingInsert
{
public:
    static constexpr int kGroup = 16;

    ReadingInsert() = default;
    ~ReadingInsert();
    ReadingInsert(const ReadingInsert &) = delete;
    ReadingInsert &operator=(const ReadingInsert &) = delete;

    // Prepares the statements on `db`, an open QSQLITE connection.
    bool prepare(const QSqlDatabase &db, QSqlError *error);
    // Whether rows go through the connection's SQLite handle (and groups
    // are offered) rather than through QSqlQuery.
    bool bindsDirectly() const { return m_db != nullptr; }
    // Whether `addressInDriver`, an address in the code or data of the SQL
    // driver's plugin, belongs to an object that uses this program's SQLite
    // rather than a copy of its own.
    static bool sharesOurSqlite(const void *addressInDriver);
    // Writes `row` as reading `sequence` of `session`. `inserted` false:
    // that reading was there already and is left as it is.
    bool run(qint64 session, qint64 sequence, const ReadingRow &row, bool *inserted, QSqlError *error);
    // Writes kGroup rows, rows[i] as reading sequences[i] of `session`;
    // only when bindsDirectly().
    // `inserted` false: one of them was there already, and none is written
    // (write them one by one with run()).
    bool runGroup(qint64 session, const qint64 *sequences, const ReadingRow *const *rows, bool *inserted,
                  QSqlError *error);

private:
    enum Text { ValueText, UnitPrefix, CurrentPrefix, TimeZone, MeterZone, Store, Load, Timing, Compare, TextCount };
    // The UTF-8 of the texts bound for one row, kept until it is written;
    // their room stays from row to row.
    struct RowText
    {
        std::string utf8[TextCount];
        QString list[4]; // a list that is not plain integers, as stored
    };

    int bindRow(sqlite3_stmt *statement, int first, qint64 session, qint64 sequence, const ReadingRow &row,
                RowText &text);
    QSqlError errorOf(int code, const QString &what) const;
    void finalize();

    std::unique_ptr<QSqlQuery> m_query; // the path through QSqlQuery
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_one = nullptr;
    sqlite3_stmt *m_group = nullptr;
    RowText m_text[kGroup];
};

#endif
