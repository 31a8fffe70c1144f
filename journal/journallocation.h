#ifndef K5206_JOURNALLOCATION_H
#define K5206_JOURNALLOCATION_H

#include <QString>

#include <functional>

// Where the journal (recordings.sqlite) is kept:
//  1. in the folder named by the environment variable K5206_JOURNAL_DIR when
//     it is set and not empty (a test window, the screenshot program, an
//     install test: each a folder of its own);
//  2. under the toolkit's test mode (QStandardPaths::setTestModeEnabled), in
//     the test's own data folder, as the settings are;
//  3. beside the program when its folder takes new files (a portable copy);
//  4. otherwise in $XDG_DATA_HOME/k5206 (by default ~/.local/share/k5206).
namespace JournalLocation {

extern const char kFileName[];       // "recordings.sqlite"
extern const char kFolderVariable[]; // "K5206_JOURNAL_DIR"

using FolderCheck = std::function<bool(const QString &folder)>;

// The journal's folder for this process, by the rules above.
QString folder();
// folder() + "/recordings.sqlite"
QString databasePath();

// The rules themselves, for the tests.
QString chooseFolder(const QString &variable, bool testMode, const QString &testFolder, const QString &programFolder,
                     const QString &userFolder, const FolderCheck &canCreateFiles);

// Tries to create a file there: permission bits alone do not tell
// (access lists, read-only mounts, administrators).
bool isWritableFolder(const QString &folder);

} // namespace JournalLocation

#endif
