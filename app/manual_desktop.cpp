#include "manual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

ManualOpening openManual()
{
    ManualOpening opening;
    opening.path = resolveManualPath(QString::fromUtf8(kManualFileName), QDir::currentPath(),
                                     QCoreApplication::applicationDirPath());
    // Opened as a document by its associated program, never executed.
    opening.opened = QDesktopServices::openUrl(QUrl::fromLocalFile(opening.path));
    return opening;
}
