#include "journaldatabase.h"

#include "journalschema.h"

#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const char kDriver[] = "QSQLITE";
// A second copy of the program writing the same file waits this long for
// the other's transaction before the write counts as failed (and is tried
// again later). Writes never run in the GUI thread.
const char kConnectOptions[] = "QSQLITE_BUSY_TIMEOUT=10000";
const char kCompanions[][9] = { "-wal", "-journal" };
// A copy opening the file waits this long for another that is opening it
// (checking a large file takes seconds) before it tries again later.
const int kOpeningWaitMs = 60000;

QString detailOf(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

bool exists(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// A free name beside `path`: <base>-<why>-<date time>[-n].<suffix>
QString datedName(const QString &path, const QString &why)
{
    const QFileInfo fi(path);
    const QString stamp = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('-') + why
        + QLatin1Char('-') + stamp;
    for (int n = 1;; ++n) {
        const QString candidate = (n == 1 ? base : base + QLatin1Char('-') + QString::number(n)) + suffix;
        bool taken = exists(candidate);
        for (const char *c : kCompanions)
            taken = taken || exists(candidate + QLatin1String(c));
        if (!taken)
            return candidate;
    }
}

// A write-ahead log or rollback journal left without its database would be
// played into the new file SQLite makes at that name.
void moveStrayCompanions(const QString &path)
{
    bool any = false;
    for (const char *c : kCompanions)
        any = any || exists(path + QLatin1String(c));
    if (!any)
        return;
    const QString target = datedName(path, QStringLiteral("orphaned"));
    for (const char *c : kCompanions)
        if (exists(path + QLatin1String(c)))
            QFile::rename(path + QLatin1String(c), target + QLatin1String(c));
    QFile::remove(path + QLatin1String("-shm"));
}

// The identity of the file at `path` (device and inode), to tell whether it
// is still the file opened earlier; empty where the system does not say.
QByteArray fileId(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
#else
    Q_UNUSED(path)
    return QByteArray();
#endif
}

} // namespace

JournalDatabase::JournalDatabase(const QString &path, const QString &connectionName)
    : m_path(path)
    , m_connection(connectionName)
{
}

JournalDatabase::~JournalDatabase()
{
    close();
}

void JournalDatabase::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

JournalProblem JournalDatabase::problemOf(const QSqlError &error, JournalProblem otherwise)
{
    bool ok = false;
    // SQLite's primary result codes, which the driver reports.
    switch (error.nativeErrorCode().toInt(&ok)) {
    case 3: // SQLITE_PERM
    case 8: // SQLITE_READONLY
    case 10: // SQLITE_IOERR
        return JournalProblem::CannotWrite;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return JournalProblem::Busy;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return JournalProblem::Damaged;
    case 13: // SQLITE_FULL
        return JournalProblem::DiskFull;
    case 14: // SQLITE_CANTOPEN
        return JournalProblem::CannotCreate;
    default:
        return otherwise;
    }
}

bool JournalDatabase::isDamage(const QSqlError &error)
{
    return problemOf(error) == JournalProblem::Damaged;
}

JournalDatabase::FileKind JournalDatabase::fileKind(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink() && !fi.exists())
        return FileKind::NotRegular;
    if (!fi.exists())
        return FileKind::Missing;
    if (!fi.isFile())
        return FileKind::NotRegular;
    if (fi.size() == 0)
        return FileKind::Sqlite; // SQLite takes an empty file for an empty database
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Sqlite; // unreadable: SQLite says why
    static const QByteArray magic("SQLite format 3", 16);
    return f.read(16) == magic ? FileKind::Sqlite : FileKind::NotSqlite;
}

QString JournalDatabase::moveAside(const QString &path, JournalProblem why)
{
    const QString target = datedName(path, why == JournalProblem::Foreign ? QStringLiteral("foreign")
                                                                          : QStringLiteral("damaged"));
    if (!QFile::rename(path, target))
        return QString();
    for (const char *c : kCompanions)
        if (exists(path + QLatin1String(c)))
            QFile::rename(path + QLatin1String(c), target + QLatin1String(c));
    QFile::remove(path + QLatin1String("-shm"));
    return target;
}

bool JournalDatabase::openConnection(Outcome *outcome, JournalProblem otherwise)
{
    close();
    m_db = QSqlDatabase::addDatabase(QLatin1String(kDriver), m_connection);
    m_db.setDatabaseName(m_path);
    m_db.setConnectOptions(QLatin1String(kConnectOptions));
    if (m_db.open())
        return true;
    outcome->problem = problemOf(m_db.lastError(), otherwise);
    outcome->detail = detailOf(m_db.lastError());
    close();
    return false;
}

JournalDatabase::Outcome JournalDatabase::openForWritingLocked()
{
    Outcome out;
    // Twice at most: once with the file found there, once with a new one
    // after moving an unusable file aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto setAside = [&](JournalProblem why, const QString &detail) {
            close();
            const QString moved = moveAside(m_path, why);
            if (moved.isEmpty()) {
                out.problem = JournalProblem::CannotWrite;
                out.detail = detail;
                return false;
            }
            out.movedTo = moved;
            out.movedBecause = why;
            return true;
        };

        switch (fileKind(m_path)) {
        case FileKind::NotRegular:
            out.problem = JournalProblem::NotAFile;
            out.detail = QDir::toNativeSeparators(m_path);
            return out;
        case FileKind::NotSqlite:
            if (!setAside(JournalProblem::Foreign, QStringLiteral("not a SQLite database")))
                return out;
            break;
        case FileKind::Missing:
            moveStrayCompanions(m_path);
            break;
        case FileKind::Sqlite:
            break;
        }

        if (!openConnection(&out, JournalProblem::CannotCreate))
            return out;
        QSqlError error;
        const JournalSchema::State state = JournalSchema::inspect(m_db, &error);
        if (state == JournalSchema::State::Foreign) {
            if (!setAside(JournalProblem::Foreign, QStringLiteral("another program's database")))
                return out;
            continue;
        }
        if (state == JournalSchema::State::Newer) {
            close();
            out.problem = JournalProblem::NewerVersion;
            return out;
        }
        if (state != JournalSchema::State::Failed && JournalSchema::prepare(m_db, &error)) {
            QSqlQuery q(m_db);
            // Readings are only appended, so the cache needs little more
            // than the pages one transaction changes: SQLite writes those out
            // early when they do not fit, and reads them back. 1 MB holds the
            // largest transaction (5,000 readings, about 650 KB), a fair part
            // less than SQLite's default 2 MB, which a long recording would
            // otherwise keep filled for the life of the program.
            if (q.exec(QStringLiteral("PRAGMA cache_size = -1024")) && q.exec(QStringLiteral("PRAGMA synchronous = FULL"))
                && q.exec(QStringLiteral("PRAGMA quick_check(1)"))
                && q.next() && q.value(0).toString() == QLatin1String("ok")) {
                out.problem = JournalProblem::None;
                out.detail.clear();
                m_fileId = fileId(m_path);
                return out;
            }
            if (!q.lastError().isValid())
                error = QSqlError(QStringLiteral("quick check failed"), q.value(0).toString(),
                                  QSqlError::StatementError, QStringLiteral("11"));
            else
                error = q.lastError();
        }
        if (isDamage(error)) {
            if (!setAside(JournalProblem::Damaged, detailOf(error)))
                return out;
            continue;
        }
        out.problem = problemOf(error);
        out.detail = detailOf(error);
        close();
        return out;
    }
    out.problem = JournalProblem::Damaged;
    return out;
}

JournalDatabase::Outcome JournalDatabase::openForReading()
{
    Outcome out;
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver))) {
        out.problem = JournalProblem::NoDriver;
        return out;
    }
    switch (fileKind(m_path)) {
    case FileKind::Missing:
        return out;
    case FileKind::NotRegular:
        out.problem = JournalProblem::NotAFile;
        out.detail = QDir::toNativeSeparators(m_path);
        return out;
    case FileKind::NotSqlite:
        out.problem = JournalProblem::Foreign;
        return out;
    case FileKind::Sqlite:
        break;
    }
    if (!openConnection(&out, JournalProblem::CannotWrite))
        return out;
    QSqlError error;
    switch (JournalSchema::inspect(m_db, &error)) {
    case JournalSchema::State::Current:
        return out;
    case JournalSchema::State::Empty:
        close();
        return out;
    case JournalSchema::State::Older: // made current by the writer first
    case JournalSchema::State::Failed:
        out.problem = problemOf(error);
        out.detail = detailOf(error);
        break;
    case JournalSchema::State::Newer:
        out.problem = JournalProblem::NewerVersion;
        break;
    case JournalSchema::State::Foreign:
        out.problem = JournalProblem::Foreign;
        break;
    }
    close();
    return out;
}

std::unique_ptr<QLockFile> JournalDatabase::lockOpening(Outcome *outcome) const
{
    const QString path = m_path + QStringLiteral(".locks/open.lock");
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        outcome->problem = JournalProblem::CannotCreate;
        outcome->detail = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(kOpeningWaitMs))
        return lock;
    outcome->problem = lock->error() == QLockFile::LockFailedError ? JournalProblem::Busy : JournalProblem::CannotCreate;
    outcome->detail = QDir::toNativeSeparators(path);
    return nullptr;
}

JournalDatabase::Outcome JournalDatabase::openForWriting()
{
    Outcome out;
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver))) {
        out.problem = JournalProblem::NoDriver;
        return out;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        out.problem = JournalProblem::CannotCreate;
        out.detail = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    const std::unique_ptr<QLockFile> lock = lockOpening(&out);
    if (!lock)
        return out;
    return openForWritingLocked();
}

JournalDatabase::Outcome JournalDatabase::replaceDamaged(const QString &detail)
{
    const QByteArray damaged = m_fileId;
    close();
    Outcome out;
    const std::unique_ptr<QLockFile> lock = lockOpening(&out);
    if (!lock)
        return out;
    // Another copy may have found the damage first and put a new file there.
    QString moved;
    if (damaged.isEmpty() || fileId(m_path) == damaged) {
        moved = moveAside(m_path, JournalProblem::Damaged);
        if (moved.isEmpty()) {
            out.problem = JournalProblem::CannotWrite;
            out.detail = detail;
            return out;
        }
    }
    out = openForWritingLocked();
    if (!moved.isEmpty()) {
        out.movedTo = moved;
        out.movedBecause = JournalProblem::Damaged;
    }
    return out;
}
