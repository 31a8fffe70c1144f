#ifndef K5206_JOURNALSTATUS_H
#define K5206_JOURNALSTATUS_H

#include <QMetaType>
#include <QString>

// Why the journal cannot be read or written.
enum class JournalProblem {
    None,
    NoDriver,      // Qt's SQLite driver is not installed
    CannotCreate,  // the folder or the file cannot be created there
    NotAFile,      // a folder or other non-regular file is at the file's place
    CannotWrite,   // writing failed (read-only file or folder, I/O error)
    DiskFull,      // the disk or the file size limit is full
    Busy,          // another program kept the file locked too long
    Damaged,       // the file is a damaged database
    Foreign,       // the file is no journal of this program
    NewerVersion,  // written by a newer version of this program; left alone
    InUse,         // the session is being recorded by a running copy
    NoSuchSession, // the session is not (or no longer) in the journal
};

// Whether the journal's writer is saving the recording, and if not, why,
// and how many readings it holds in memory until it can write them.
struct JournalStatus
{
    JournalProblem problem = JournalProblem::None;
    QString detail; // SQLite's or the system's own words, for the curious
    qint64 heldRows = 0;

    bool saving() const { return problem == JournalProblem::None; }
    // One sentence for the user, e.g. for a status-bar indicator.
    QString text() const;
    static QString problemText(JournalProblem problem);

    bool operator==(const JournalStatus &o) const
    {
        return problem == o.problem && detail == o.detail && heldRows == o.heldRows;
    }
    bool operator!=(const JournalStatus &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(JournalProblem)
Q_DECLARE_METATYPE(JournalStatus)

#endif
