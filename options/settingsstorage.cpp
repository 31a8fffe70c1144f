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
    // The file does not count a short write, nor a failed flush of its
    // buffer, as an error of its own, and commit() would put the cut-short
    // file in place: check both before committing.
    if (file.write(document) != document.size() || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return SaveResult::CannotWrite;
    }
    return file.commit() ? SaveResult::Saved : SaveResult::CannotWrite;
}
