#ifndef K5206_TESTS_LOCKEDFOLDER_H
#define K5206_TESTS_LOCKEDFOLDER_H

#include <QString>
#include <QTemporaryDir>

// A temporary folder holding "locked", a folder this user may read but not
// write into, with an earlier file in it holding "earlier", and "plain", a
// file. The write permission is given back at the end, so that the folder
// can be removed.
class LockedFolder
{
public:
    // `earlier`: the earlier file's name inside "locked".
    explicit LockedFolder(const QString &earlier);
    ~LockedFolder();

    // False when the folders could not be made.
    bool isValid() const { return m_valid; }
    // False for a user who may write into any folder (root).
    bool locks() const;
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

#endif
