#include "manual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

void openManual()
{
    const QString path = resolveManualPath(QString::fromUtf8(kManualFileName), QDir::currentPath(),
                                           QCoreApplication::applicationDirPath());
    // Opened as a document by its associated program, never executed.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
