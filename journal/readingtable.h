#ifndef K5206_READINGTABLE_H
#define K5206_READINGTABLE_H

#include "readingrow.h"

#include <QString>

class QSqlQuery;

// The journal's `readings` table: its columns, and the one place where a
// ReadingRow becomes the values of those columns and comes back from them.
//
// A row is keyed by its session and its sequence number within the session
// (a table without row ids, so that a session's rows lie together in the
// file). Every field has a column of its own so that other programs can read
// the file too; journalcodec.h says how times, numbers and lists are kept.
namespace ReadingTable {

// CREATE TABLE statement of the current schema.
QString createStatement();

// INSERT of `rows` rows with one placeholder per column (session, seq, then
// the columns of selectColumns() after seq), bound by ReadingInsert. One
// row: a row already there is left alone. More: a row already there fails
// the statement, whose rows SQLite then backs out; the transaction goes on.
QString insertStatement(int rows = 1);
int insertColumnCount();
// Binds one row into `query`, prepared with insertStatement(1) (the
// writer's path through QSqlQuery; see ReadingInsert).
void bindInsert(QSqlQuery &query, qint64 session, qint64 sequence, const ReadingRow &row);

// The columns read() expects, in its order, for a SELECT over `readings`
// (optionally with a table alias such as "r.").
QString selectColumns(const QString &alias = QString());
int selectColumnCount();
// The row whose columns start at `first` in the current record of `query`;
// `ok` false when a list column held something else than a list (the row
// then has an empty list there).
ReadingRow read(const QSqlQuery &query, int first = 0, bool *ok = nullptr);

// read() for one row after another of the same query. A flag's values
// mostly stay the same from one reading to the next: a list whose text is
// the one read last in its column comes back as that same list, shared, not
// parsed and allocated anew.
class RowReader
{
public:
    ReadingRow read(const QSqlQuery &query, int first = 0, bool *ok = nullptr);

private:
    struct LastList
    {
        QString text;
        QVariantList values;
        bool ok = false;
        bool set = false;
    };
    DmmData::Info readInfo(const QSqlQuery &query, int &at, LastList &last, bool &ok);

    LastList m_last[4]; // store, load, timing, compare
};

} // namespace ReadingTable

#endif
