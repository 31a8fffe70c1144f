#ifndef K5206_SETTINGSSTORAGE_H
#define K5206_SETTINGSSTORAGE_H

#include <QByteArray>
#include <QString>

#include <functional>

// Where options.xml lives, how it is read and how it is replaced.
//
// Only a regular file is read or replaced, links followed. Anything else in
// its place (a folder, a FIFO, a device) is read as absent and left alone:
// opening a FIFO would wait for a writer, and replacing a device node would
// put a plain file in its place.
class SettingsStorage
{
public:
    using FolderCheck = std::function<bool(const QString &folder)>;

    // A file the program writes is under 2 KB; anything much larger is not
    // one, and is not read at all.
    static constexpr qint64 maxFileSize = 64 * 1024;

    enum class Entry {
        Missing,     // nothing there, or a link that leads nowhere
        RegularFile, // a regular file, or a link to one
        Other,       // a folder, FIFO, device, socket, or a loop of links
    };

    enum class LoadResult {
        Loaded,
        Absent,   // missing, or a regular file that cannot be opened
        NotAFile, // something other than a regular file: left unopened
        TooLarge, // over maxFileSize: left unread
    };

    enum class SaveResult {
        Saved,
        CannotOpen,  // no new file could be started; the old one is untouched
        CannotWrite, // writing or replacing failed; the old one is untouched
        NotAFile,    // something other than a regular file is there: untouched
    };

    // Beside the program when its folder takes new files (a portable copy),
    // otherwise in the user's own configuration folder (an installed copy
    // in a folder that users cannot write).
    static QString filePath(const QString &programFolder, const QString &userFolder,
                            const FolderCheck &canCreateFiles = isWritableFolder);

    // Tries to create a file there: permission bits alone do not tell
    // (access lists, read-only mounts, administrators).
    static bool isWritableFolder(const QString &folder);

    // What is at path, links followed, found without opening it.
    static Entry entryAt(const QString &path);

    // The whole file when it is a regular one of at most maxFileSize bytes;
    // content is empty otherwise. Never waits on what it finds there.
    static LoadResult load(const QString &path, QByteArray *content);

    // Replaces the file at path (through a link, the file it leads to) with
    // document, or leaves the earlier file as it was: readers never see a
    // cut-short file. Creates the folder when it is missing.
    static SaveResult save(const QString &path, const QByteArray &document);
};

#endif
