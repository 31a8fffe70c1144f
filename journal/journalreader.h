#ifndef K5206_JOURNALREADER_H
#define K5206_JOURNALREADER_H

#include "journaldatabase.h"
#include "journalstatus.h"
#include "readingrow.h"
#include "sessionsummary.h"

#include <QString>
#include <QVector>

#include <functional>

// Reads the journal, and renames and removes its sessions, synchronously on
// a connection of its own: use one in a worker thread (AsyncJournalReader
// does), and only in the thread that made it. It creates no file and moves
// none aside: a missing journal simply holds no sessions.
//
// Every call sets problem() and detail(): JournalProblem::None when it
// succeeded. The file is open only during a call, so that a journal moved
// aside or replaced meanwhile is never read at its old place.
class JournalReader
{
public:
    explicit JournalReader(const QString &databasePath);
    ~JournalReader();
    JournalReader(const JournalReader &) = delete;
    JournalReader &operator=(const JournalReader &) = delete;

    // Every session, the newest first.
    QVector<SessionSummary> sessions();
    // One session; a null summary when it is not there.
    SessionSummary summary(const QString &session);

    // The newest session that was not ended in order, is held by no running
    // copy and has readings not cleared, claimed; a null one when there is
    // none.
    CrashedSession findCrashedSession();
    // Claims `session` for JournalWriter::continueSession(): null (problem
    // InUse or NoSuchSession) when a running copy holds it or it is not
    // there.
    SessionClaim claimSession(const QString &session);

    // The readings of `session` in recording order, with or without those
    // Delete cleared.
    QVector<ReadingRow> readings(const QString &session, bool includeCleared);
    // The same one at a time, for files too large to hold at once; `visit`
    // returns false to stop. False when reading failed.
    bool forEachReading(const QString &session, bool includeCleared,
                        const std::function<bool(const ReadingRow &)> &visit);
    // The same in blocks of `blockSize` readings (the last one may hold
    // fewer), for a caller that hands them on while the rest is read.
    bool forEachBlock(const QString &session, bool includeCleared, int blockSize,
                      const std::function<bool(const QVector<ReadingRow> &)> &visit);

    bool renameSession(const QString &session, const QString &name);
    // Removes `session` and its readings and gives their space back to the
    // disk. Refused (InUse) for a session a running copy holds.
    bool removeSession(const QString &session);

    JournalProblem problem() const { return m_problem; }
    QString detail() const { return m_detail; }
    QString databasePath() const { return m_db.path(); }

private:
    // False with problem() set when the journal cannot be read; true with
    // isOpen() false when there is none yet.
    bool open();
    bool fail(const QSqlError &error);
    bool fail(JournalProblem problem, const QString &detail = QString());
    void succeed();
    SessionSummary readSummary(const QSqlQuery &q);

    // Open during a call (calls nest); closed when the outermost one ends.
    class Use
    {
    public:
        explicit Use(JournalReader *reader)
            : m_reader(reader)
        {
            ++m_reader->m_depth;
        }
        ~Use()
        {
            if (--m_reader->m_depth == 0)
                m_reader->m_db.close();
        }
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        JournalReader *m_reader;
    };

    JournalDatabase m_db;
    int m_depth = 0;
    JournalProblem m_problem = JournalProblem::None;
    QString m_detail;
};

#endif
