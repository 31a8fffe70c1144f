#ifndef K5206_SETTINGSSTORAGE_H
#define K5206_SETTINGSSTORAGE_H

#include <QByteArray>
#include <QString>

#include <functional>

// Where options.xml lives and how it is replaced.
class SettingsStorage
{
public:
    using FolderCheck = std::function<bool(const QString &folder)>;

    enum class SaveResult {
        Saved,
        CannotOpen,  // no new file could be started; the old one is untouched
        CannotWrite, // writing or replacing failed; the old one is untouched
    };

    // Beside the program when its folder takes new files (a portable copy),
    // otherwise in the user's own configuration folder (an installed copy
    // in a folder that users cannot write).
    static QString filePath(const QString &programFolder, const QString &userFolder,
                            const FolderCheck &canCreateFiles = isWritableFolder);

    // Tries to create a file there: permission bits alone do not tell
    // (access lists, read-only mounts, administrators).
    static bool isWritableFolder(const QString &folder);

    // Replaces the file at path with document, or leaves the earlier file
    // as it was: readers never see a cut-short file. Creates the folder
    // when it is missing.
    static SaveResult save(const QString &path, const QByteArray &document);
};

#endif
