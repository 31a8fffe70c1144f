#include "manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

const char *const kManualFileName = "Software User Manual.pdf";

QString resolveManualPath(const QString &fileName, const QString &currentDir, const QString &appDir)
{
    const QString inCurrent = QDir(currentDir).absoluteFilePath(fileName);
    if (QFileInfo(inCurrent).isFile())
        return inCurrent;
    return QDir(appDir).absoluteFilePath(fileName);
}
