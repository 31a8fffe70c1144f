/*
 * Finds the file to open as the manual and words the message for when opening fails. The
 * platform's openManual() calls the first; both work on paths alone and open nothing.
 */
#include "manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The header's extern declaration gives this constant external linkage; without that include it
// would be private to this file.
const char *const kManualFileName = "Software User Manual.pdf";

QString resolveManualPath(const QString &fileName, const QString &currentDir, const QString &appDir)
{
    const QString inCurrent = QDir(currentDir).absoluteFilePath(fileName);
    if (QFileInfo(inCurrent).isFile())
        return inCurrent;
    return QDir(appDir).absoluteFilePath(fileName);
}

QString manualNotOpenedText(const ManualOpening &opening, bool fileExists)
{
    const QString path = QDir::toNativeSeparators(opening.path);
    if (!fileExists)
        return QCoreApplication::translate("Manual", "The manual was not found: it belongs at %1.").arg(path);
    return QCoreApplication::translate("Manual",
                                       "The manual could not be opened: no program to show PDF files is set up. "
                                       "It is at %1.")
        .arg(path);
}
