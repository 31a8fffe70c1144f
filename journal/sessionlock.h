#ifndef K5206_SESSIONLOCK_H
#define K5206_SESSIONLOCK_H

#include <QString>

#include <memory>

class QLockFile;

// The mark that a running copy of the program is recording a session: a lock
// file named after the session in a folder beside the journal
// (recordings.sqlite.locks/<session>.lock). A copy that holds it keeps it
// until the session ends in order; a copy that is killed leaves a file that
// names a process no longer running, which the next claim takes over.
// The age of a lock file never counts: a session may run for days.
//
// A session that a running copy holds is live and is never offered as one
// that was not closed properly, removed or continued by another copy.
class SessionLock
{
public:
    ~SessionLock();
    SessionLock(const SessionLock &) = delete;
    SessionLock &operator=(const SessionLock &) = delete;

    // The lock of `session` for the journal at `databasePath`, or null when a
    // running copy (this one included) holds it, the session's name is no
    // session name, or the lock file cannot be made (detail then says why).
    static std::shared_ptr<SessionLock> claim(const QString &databasePath, const QString &session,
                                              QString *detail = nullptr);
    // Whether a running copy holds `session`. Leaves no lock behind.
    static bool isLive(const QString &databasePath, const QString &session);

    static QString lockPath(const QString &databasePath, const QString &session);
    static bool isSessionName(const QString &session);

    QString session() const { return m_session; }

private:
    SessionLock(std::unique_ptr<QLockFile> file, const QString &session);

    std::unique_ptr<QLockFile> m_file;
    QString m_session;
};

using SessionClaim = std::shared_ptr<SessionLock>;

#endif
