/*
 * Turns the journal's state into translated text for the user. text() builds the whole sentence
 * and takes the reason from problemText(), which can also be used alone.
 */
#include "journalstatus.h"

#include <QCoreApplication>

// The reasons are clauses without a capital or a full stop, because text() sets them after a
// colon. They stay literals inside translate() so that Qt's lupdate can collect them. With no
// default label a compiler can warn when a new problem has no text.
QString JournalStatus::problemText(JournalProblem problem)
{
    switch (problem) {
    case JournalProblem::None:
        return QString();
    case JournalProblem::NoDriver:
        return QCoreApplication::translate("JournalStatus", "the SQLite driver of Qt is not installed");
    case JournalProblem::CannotCreate:
        return QCoreApplication::translate("JournalStatus", "the recordings file cannot be created");
    case JournalProblem::NotAFile:
        return QCoreApplication::translate("JournalStatus", "something other than a file is at the recordings file's place");
    case JournalProblem::CannotWrite:
        return QCoreApplication::translate("JournalStatus", "the recordings file cannot be written");
    case JournalProblem::DiskFull:
        return QCoreApplication::translate("JournalStatus", "the disk is full");
    case JournalProblem::Busy:
        return QCoreApplication::translate("JournalStatus", "another program keeps the recordings file locked");
    case JournalProblem::Damaged:
        return QCoreApplication::translate("JournalStatus", "the recordings file is damaged");
    case JournalProblem::Foreign:
        return QCoreApplication::translate("JournalStatus", "the recordings file is not one of this program");
    case JournalProblem::NewerVersion:
        return QCoreApplication::translate("JournalStatus", "the recordings file was written by a newer version of this program");
    case JournalProblem::InUse:
        return QCoreApplication::translate("JournalStatus", "the recording is being recorded by a running copy of the program");
    case JournalProblem::NoSuchSession:
        return QCoreApplication::translate("JournalStatus", "the recording is no longer there");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

// DiskFull, for example, gives "The recording is not being saved: the disk is full." Neither
// `detail` nor `heldRows` goes into the sentence; a caller who wants them shown must add them.
QString JournalStatus::text() const
{
    if (saving())
        return QCoreApplication::translate("JournalStatus", "The recording is being saved.");
    return QCoreApplication::translate("JournalStatus", "The recording is not being saved: %1.").arg(problemText(problem));
}
