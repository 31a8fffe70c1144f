#ifndef K5206_JOURNALSCHEMA_H
#define K5206_JOURNALSCHEMA_H

#include <QSqlError>

class QSqlDatabase;

// The journal's tables and their version. A new file gets the current
// tables; a file of an older version is brought up to date step by step in
// one transaction; `PRAGMA user_version` holds the version and
// `PRAGMA application_id` tells the program's files from other SQLite
// databases.
//
// The `sessions` table keeps one row per recording with its summary, kept up
// to date by the writer in the same transactions as the readings, so that a
// list of thousands of recordings is read without touching their readings.
namespace JournalSchema {

constexpr int kVersion = 1;
constexpr int kApplicationId = 0x4b353230;

enum class State {
    Current,   // our tables, this version
    Empty,     // no tables at all
    Older,     // our tables, an older version
    Newer,     // our tables, a newer version
    Foreign,   // another program's database
    Failed,    // a statement failed; see the error
};

// What the open database holds. Reads only.
State inspect(const QSqlDatabase &db, QSqlError *error);

// Makes an empty or older database current. The first statements run outside
// a transaction (page reuse and WAL must be set before the first table);
// the tables are made in one transaction that looks again whether another
// program made them meanwhile.
bool prepare(QSqlDatabase &db, QSqlError *error);

} // namespace JournalSchema

#endif
