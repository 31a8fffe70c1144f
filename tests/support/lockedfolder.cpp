/*
 * Lays out the folder and its files first and takes the write permission away last, since nothing
 * could be created in "locked" afterwards; the destructor gives it back before m_dir removes the
 * tree.
 */
#include "lockedfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LockedFolder::LockedFolder(const QString &earlier)
{
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("locked")))
        return;
    QFile plain(filePath(QStringLiteral("plain")));
    QFile file(filePath(QStringLiteral("locked/") + earlier));
    m_valid = plain.open(QIODevice::WriteOnly) && file.open(QIODevice::WriteOnly) && file.write("earlier") == 7;
    // Closed while the folder is still writable, so the buffered bytes reach the file.
    file.close();
    m_valid = m_valid && QFile::setPermissions(filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
}

LockedFolder::~LockedFolder()
{
    QFile::setPermissions(filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool LockedFolder::locks() const
{
    return !QFileInfo(filePath(QStringLiteral("locked"))).isWritable();
}
