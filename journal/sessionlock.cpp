/*
 * Marks a session as being recorded by holding a QLockFile, and finds out whether someone holds
 * one. claim() checks the name, makes the folder and tries the lock once; the shared pointer it
 * returns keeps the lock until the last copy is dropped, when the destructor releases it. isLive()
 * makes the same attempt and gives the lock straight back.
 */
#include "sessionlock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

SessionLock::SessionLock(std::unique_ptr<QLockFile> file, const QString &session)
    : m_file(std::move(file))
    , m_session(session)
{
}

SessionLock::~SessionLock()
{
    m_file->unlock();
}

bool SessionLock::isSessionName(const QString &session)
{
    // Session names are made by QUuid; anything else never becomes a path.
    const QUuid id = QUuid::fromString(session);
    // The round trip turns down other spellings that QUuid accepts, such as braces or capital
    // digits, so a session has just one lock file name.
    return !id.isNull() && id.toString(QUuid::WithoutBraces) == session;
}

QString SessionLock::lockPath(const QString &databasePath, const QString &session)
{
    // The suffix follows the whole database name, which gives two journals in one folder separate
    // lock folders.
    return databasePath + QStringLiteral(".locks/") + session + QStringLiteral(".lock");
}

std::shared_ptr<SessionLock> SessionLock::claim(const QString &databasePath, const QString &session, QString *detail)
{
    if (!isSessionName(session)) {
        if (detail)
            *detail = QStringLiteral("no session name");
        return nullptr;
    }
    const QString path = lockPath(databasePath, session);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (detail)
            *detail = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return nullptr;
    }
    auto file = std::make_unique<QLockFile>(path);
    // Never stale by age, only when its process is gone.
    file->setStaleLockTime(0);
    // Zero means one attempt without waiting, so a held session is reported at once.
    if (!file->tryLock(0)) {
        if (detail)
            *detail = file->error() == QLockFile::LockFailedError ? QStringLiteral("held by a running copy")
                                                                   : QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<SessionLock>(new SessionLock(std::move(file), session));
}

bool SessionLock::isLive(const QString &databasePath, const QString &session)
{
    if (!isSessionName(session))
        return false;
    const QString path = lockPath(databasePath, session);
    // tryLock() would create the file, so a session without one is answered before trying.
    if (!QFileInfo::exists(path))
        return false;
    QLockFile file(path);
    file.setStaleLockTime(0);
    // Success means nobody held it, or its process is gone; unlock() then removes the file.
    if (file.tryLock(0)) {
        file.unlock();
        return false;
    }
    return file.error() == QLockFile::LockFailedError;
}
