/*
 * Picks the folder that holds the journal by gathering the environment, Qt's standard paths and
 * the program's folder, and passing them to one rule function that takes its writability check as
 * a parameter, so the rules can run without touching the disk.
 */
#include "journallocation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace JournalLocation {

const char kFileName[] = "recordings.sqlite";
const char kFolderVariable[] = "K5206_JOURNAL_DIR";

QString chooseFolder(const QString &variable, bool testMode, const QString &testFolder, const QString &programFolder,
                     const QString &userFolder, const FolderCheck &canCreateFiles)
{
    // Returned unprobed: a folder named outright is used even if it takes no files.
    if (!variable.isEmpty())
        return variable;
    if (testMode)
        return testFolder;
    // Asked last, because the real check creates a file in the program's folder.
    if (!programFolder.isEmpty() && canCreateFiles(programFolder))
        return programFolder;
    return userFolder;
}

QString folder()
{
    const bool testMode = QStandardPaths::isTestModeEnabled();
    return chooseFolder(qEnvironmentVariable(kFolderVariable), testMode,
                        testMode ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : QString(),
                        QCoreApplication::applicationDirPath(),
                        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                            + QStringLiteral("/k5206"),
                        isWritableFolder);
}

QString databasePath()
{
    return folder() + QLatin1Char('/') + QLatin1String(kFileName);
}

bool isWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // QTemporaryFile fills in the X's with a free name and deletes the file when probe is
    // destroyed.
    QTemporaryFile probe(folder + QStringLiteral("/.recordings-XXXXXX"));
    return probe.open();
}

} // namespace JournalLocation
