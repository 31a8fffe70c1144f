#ifndef K5206_JOURNALDATABASE_H
#define K5206_JOURNALDATABASE_H

#include "journalstatus.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QLockFile;
class QSqlError;

// The journal file opened on a connection of the calling thread, which
// alone may use it; the connection is removed again by close() or the
// destructor, in that same thread.
//
// Only a regular file (or a link to one) is opened: anything else at the
// file's place is left alone and reported. A writer creates the folder, the
// file and the tables; a file that is no SQLite database, another program's
// database or a damaged one is moved aside under a dated name (with its
// companion files) and a new journal is started in its place. Writers of
// two copies of the program take turns at that (a lock file beside the
// journal), so that neither takes the file the other has just made for a
// stray or damaged one. A reader creates and moves nothing.
class JournalDatabase
{
public:
    JournalDatabase(const QString &path, const QString &connectionName);
    ~JournalDatabase();
    JournalDatabase(const JournalDatabase &) = delete;
    JournalDatabase &operator=(const JournalDatabase &) = delete;

    struct Outcome
    {
        JournalProblem problem = JournalProblem::None;
        QString detail;
        // Where an unusable file was moved, and why (Damaged or Foreign).
        QString movedTo;
        JournalProblem movedBecause = JournalProblem::None;
    };

    Outcome openForWriting();
    // A missing file or an empty database is no problem: isOpen() is then
    // false and the journal simply holds nothing yet.
    Outcome openForReading();

    // Moves the file in use aside after SQLite found it damaged in use.
    Outcome replaceDamaged(const QString &detail);

    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase database() const { return m_db; }
    QString path() const { return m_path; }
    // Every QSqlQuery on the connection must be gone first.
    void close();

    // What a failed statement or open means for the user.
    static JournalProblem problemOf(const QSqlError &error, JournalProblem otherwise = JournalProblem::CannotWrite);
    static bool isDamage(const QSqlError &error);

    // Moves `path` and its companion files to a dated name beside it; the
    // new path, or an empty string when the move failed.
    static QString moveAside(const QString &path, JournalProblem why);

private:
    enum class FileKind { Missing, NotRegular, NotSqlite, Sqlite };
    static FileKind fileKind(const QString &path);

    bool openConnection(Outcome *outcome, JournalProblem otherwise);
    Outcome openForWritingLocked();
    std::unique_ptr<QLockFile> lockOpening(Outcome *outcome) const;

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    QByteArray m_fileId; // of the file opened for writing
};

#endif
