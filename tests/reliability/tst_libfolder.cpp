// A Lib folder with files that are no usable driver beside one that is: a
// cut-short library, an empty file, a shared library without plugin
// metadata, an unreadable plugin, a plugin built against another Qt version
// and one written against another generation of the driver interfaces. Each
// is passed over without a word and the usable driver is found.
//
// The folder is scanned by a helper as the window scans it. When the test
// runs as root, which may read any file, the helper runs as the user nobody,
// so that the unreadable file really cannot be read. The helper is started
// from a copy in the scanned program folder: the build folder may lie where
// nobody cannot go (a clone in root's home folder).

#include "testdriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kUsable[] = "serial=testdriver_rest cp2110=testdriver_rest dmm=testdriver_dmm mydmm=testdriver_rest";

QString variantFile(const QString &variant)
{
    return testDriverVariantsDir() + QLatin1Char('/') + variant + QStringLiteral(".so");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The plugin's metadata header names the Qt version it was built with: after
// "QTMETADATA !" (Qt 5) or the name of its ELF note "qt-project!" (Qt 6), a
// format byte, then major and minor version. The mark followed by this
// build's version is the header.
QByteArray withQtVersion(QByteArray library, int major, int minor)
{
    const QByteArray mark = QT_VERSION_MAJOR == 5 ? QByteArray("QTMETADATA !") : QByteArray("qt-project!\0", 12);
    int at = -1;
    for (int i = library.indexOf(mark); i >= 0 && i + 14 < library.size(); i = library.indexOf(mark, i + 1)) {
        if (uchar(library.at(i + 13)) != QT_VERSION_MAJOR || uchar(library.at(i + 14)) != QT_VERSION_MINOR)
            continue;
        if (at >= 0)
            return QByteArray();
        at = i;
    }
    if (at < 0)
        return QByteArray();
    library[at + 13] = char(major);
    library[at + 14] = char(minor);
    return library;
}

// Runs the probe on `appDir` from a copy in that folder; as root, as the user
// nobody. Returns what it printed, on its output and its error output.
QString probe(const QString &appDir)
{
    const QString copy = appDir + QStringLiteral("/pluginprobe");
    if (!QFile::copy(QStringLiteral(K5206_PLUGIN_PROBE), copy)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
        return QStringLiteral("cannot copy the probe to %1").arg(copy);
    const QByteArray program = QFile::encodeName(copy);
    const QByteArray dir = QFile::encodeName(appDir);
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return QStringLiteral("no user nobody");
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    int out[2];
    if (::pipe(out) != 0)
        return QStringLiteral("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its error output too: a file passed over draws no word.
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        // The test's own working folder may be out of nobody's reach too.
        if (::chdir(dir.constData()) != 0)
            ::_exit(125);
        char *const args[] = { const_cast<char *>(program.constData()), const_cast<char *>(dir.constData()),
                               nullptr };
        ::execv(program.constData(), args);
        // Why it did not start, on the output that the test shows (built
        // by hand: only async-signal-safe calls after the fork).
        char text[64] = "cannot start the probe: errno ";
        std::size_t length = std::strlen(text);
        char digits[12];
        int count = 0;
        for (int e = errno; count == 0 || e > 0; e /= 10)
            digits[count++] = char('0' + e % 10);
        while (count > 0)
            text[length++] = digits[--count];
        const ssize_t written = ::write(STDOUT_FILENO, text, length);
        (void)written;
        ::_exit(127);
    }
    ::close(out[1]);
    QByteArray output;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            output.append(buffer, int(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("probe ended with status %1: %2").arg(status).arg(QString::fromLocal8Bit(output).trimmed());
    return QString::fromLocal8Bit(output).trimmed();
}

// A release of the other major version of Qt, and the row of a plugin
// built against it.
constexpr int kOtherQtMajor = QT_VERSION_MAJOR == 5 ? 6 : 5;
constexpr int kOtherQtMinor = QT_VERSION_MAJOR == 5 ? 2 : 15;

QString otherQt()
{
    return QStringLiteral("qt%1").arg(kOtherQtMajor);
}

} // namespace

class TestLibFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() == 0)
            qInfo("running as root: the folder is scanned as the user nobody");
        QVERIFY(QFile::exists(QStringLiteral(K5206_PLUGIN_PROBE)));
    }

    void badFilesAreSkipped_data()
    {
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("expected");
        const QStringList all { "broken", "empty", "noplugin", "unreadable", otherQt(), "newerqt", "foreign" };
        for (const QString &name : all)
            QTest::newRow(qPrintable(name)) << QStringList { name } << QString(kUsable);
        QTest::newRow("all of them") << all << QString(kUsable);
        // The copy the bad ones are made from loads when it is left intact,
        // and then supplies every interface as the last file: the rows above
        // would notice a bad file that was loaded.
        QTest::newRow("intact copy (control)") << QStringList { "intact" }
                                               << "serial=testdriver_full cp2110=testdriver_full "
                                                  "dmm=testdriver_full mydmm=testdriver_full";
    }

    void badFilesAreSkipped()
    {
        QFETCH(QStringList, bad);
        QFETCH(QString, expected);

        QTemporaryDir app;
        QVERIFY(app.isValid());
        const QString lib = app.path() + "/Lib";
        QVERIFY(QDir().mkpath(lib));
        const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(app.path(), readable));
        QVERIFY(QFile::setPermissions(lib, readable));

        // The usable driver, in two files that sort first.
        QVERIFY(QFile::copy(variantFile("testdriver_dmm"), lib + "/a_meter.dll"));
        QVERIFY(QFile::copy(variantFile("testdriver_rest"), lib + "/b_bridge.dll"));

        const QByteArray full = readFile(variantFile("testdriver_full"));
        QVERIFY(!full.isEmpty());
        for (const QString &name : bad) {
            // Named to sort last, where a loaded file would win.
            const QString path = lib + "/zz_" + name + ".dll";
            if (name == "broken") {
                QVERIFY(writeFile(path, full.left(full.size() / 3)));
            } else if (name == "empty") {
                QVERIFY(writeFile(path, QByteArray()));
            } else if (name == "noplugin") {
                QVERIFY(QFile::copy(QStringLiteral(K5206_NOT_A_PLUGIN), lib + "/zz_helper.so"));
            } else if (name == "unreadable") {
                QVERIFY(writeFile(path, full));
                QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            } else if (name == otherQt()) {
                const QByteArray patched = withQtVersion(full, kOtherQtMajor, kOtherQtMinor);
                QVERIFY(!patched.isEmpty());
                QVERIFY(writeFile(path, patched));
            } else if (name == "newerqt") {
                const QByteArray patched = withQtVersion(full, QT_VERSION_MAJOR, 99);
                QVERIFY(!patched.isEmpty());
                QVERIFY(writeFile(path, patched));
            } else if (name == "foreign") {
                QVERIFY(QFile::copy(QStringLiteral(K5206_FOREIGN_PLUGIN), path));
            } else if (name == "intact") {
                QVERIFY(writeFile(path, full));
            }
        }
        for (const QFileInfo &entry : QDir(lib).entryInfoList(QDir::Files))
            if (!entry.fileName().contains("unreadable"))
                QVERIFY(QFile::setPermissions(entry.absoluteFilePath(), readable));

        QCOMPARE(probe(app.path()), expected);
    }
};

QTEST_MAIN(TestLibFolder)
#include "tst_libfolder.moc"
