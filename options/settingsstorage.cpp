#include "settingsstorage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

static const char kFileName[] = "options.xml";

QString SettingsStorage::filePath(const QString &programFolder, const QString &userFolder,
                                  const FolderCheck &canCreateFiles)
{
    const QString folder = canCreateFiles(programFolder) ? programFolder : userFolder;
    return folder + QLatin1Char('/') + QLatin1String(kFileName);
}

bool SettingsStorage::isWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.options-XXXXXX"));
    return probe.open();
}

SettingsStorage::SaveResult SettingsStorage::save(const QString &path, const QByteArray &document)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SaveResult::CannotOpen;
    // A failed write leaves commit() refusing to replace the old file.
    file.write(document);
    return file.commit() ? SaveResult::Saved : SaveResult::CannotWrite;
}
