#include "settingsstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

SettingsStorage::Entry SettingsStorage::entryAt(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A loop of links is something there that is no file; any other
        // failure (nothing there, no access to the folder) is left to the
        // open that follows to report.
        return errno == ELOOP ? Entry::Other : Entry::Missing;
    }
    return S_ISREG(st.st_mode) ? Entry::RegularFile : Entry::Other;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return Entry::Missing;
    return info.isFile() ? Entry::RegularFile : Entry::Other;
#endif
}

SettingsStorage::LoadResult SettingsStorage::load(const QString &path, QByteArray *content)
{
    content->clear();
    switch (entryAt(path)) {
    case Entry::Missing:
        return LoadResult::Absent;
    case Entry::Other:
        return LoadResult::NotAFile;
    case Entry::RegularFile:
        break;
    }

    QFile file;
#ifdef Q_OS_UNIX
    // Something else may have taken the file's place since the look above:
    // the open does not wait (for a FIFO's writer, a terminal's carrier) and
    // the open file is looked at once more.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return LoadResult::Absent;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LoadResult::NotAFile;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return LoadResult::Absent;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Absent;
#endif
    if (file.size() > maxFileSize)
        return LoadResult::TooLarge;
    // The file may grow while it is read.
    *content = file.read(maxFileSize + 1);
    if (content->size() > maxFileSize) {
        content->clear();
        return LoadResult::TooLarge;
    }
    return LoadResult::Loaded;
}

SettingsStorage::SaveResult SettingsStorage::save(const QString &path, const QByteArray &document)
{
    // The save file follows links to the file they lead to, and would
    // rename its new file over a FIFO or a device node.
    if (entryAt(path) == Entry::Other)
        return SaveResult::NotAFile;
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
