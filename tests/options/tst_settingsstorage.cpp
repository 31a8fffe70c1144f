#include "settingsstorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Where options.xml goes and how it is replaced.
class TestSettingsStorage : public QObject
{
    Q_OBJECT

private slots:
    void location_data()
    {
        QTest::addColumn<bool>("programFolderWritable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("portable copy") << true << "/opt/k5206/options.xml";
        QTest::newRow("installed copy") << false << "/home/u/.config/k5206/options.xml";
    }

    void location()
    {
        QFETCH(bool, programFolderWritable);
        QFETCH(QString, expected);
        QStringList asked;
        const QString path = SettingsStorage::filePath(
            "/opt/k5206", "/home/u/.config/k5206", [&](const QString &folder) {
                asked << folder;
                return programFolderWritable;
            });
        QCOMPARE(path, expected);
        QCOMPARE(asked, QStringList{"/opt/k5206"});
    }

    // The default check really tries the folder. The test runs as any user,
    // root included, so the unwritable folders are ones nobody can write in:
    // a missing folder, one below a regular file, a file in place of a folder.
    void writableFolder()
    {
        QTemporaryDir dir;
        QVERIFY(SettingsStorage::isWritableFolder(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        QVERIFY(!SettingsStorage::isWritableFolder(dir.filePath("missing")));
        QVERIFY(put(dir.filePath("file"), "x"));
        QVERIFY(!SettingsStorage::isWritableFolder(dir.filePath("file")));
        QVERIFY(!SettingsStorage::isWritableFolder(dir.filePath("file/below")));

        QCOMPARE(SettingsStorage::filePath(dir.filePath("file/below"), dir.filePath("user")),
                 dir.filePath("user/options.xml"));
        QCOMPARE(SettingsStorage::filePath(dir.path(), dir.filePath("user")), dir.filePath("options.xml"));
    }

    void saveReplacesWholly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("options.xml");
        QVERIFY(put(path, QByteArray(4096, 'x')));
        QCOMPARE(SettingsStorage::save(path, "<options/>\n"), SettingsStorage::SaveResult::Saved);
        QCOMPARE(contents(path), QByteArray("<options/>\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"options.xml"});
    }

    // The per-user folder may not exist yet.
    void saveCreatesTheFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config/k5206/options.xml");
        QCOMPARE(SettingsStorage::save(path, "doc"), SettingsStorage::SaveResult::Saved);
        QCOMPARE(contents(path), QByteArray("doc"));
    }

    void saveCannotOpen_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("target is a folder") << "options.xml";
        QTest::newRow("folder is a regular file") << "blocker/options.xml";
    }

    void saveCannotOpen()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("options.xml/kept"));
        QVERIFY(put(dir.filePath("blocker"), "old"));
        QCOMPARE(SettingsStorage::save(dir.filePath(target), "doc"), SettingsStorage::SaveResult::CannotOpen);
        QVERIFY(QFileInfo(dir.filePath("options.xml/kept")).isDir());
        QCOMPARE(contents(dir.filePath("blocker")), QByteArray("old"));
    }

#ifdef Q_OS_UNIX
    // A write that fails part way (a full disk; here a file size limit, which
    // binds root too) leaves the earlier file as it was and no stray files.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("fails while writing") << 64 * 1024;
        QTest::newRow("fails while flushing") << 2000;
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("options.xml");
        const QByteArray old = "<options><SampleRate>5</SampleRate></options>\n";
        QVERIFY(put(path, old));

        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 1024;
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto result = SettingsStorage::save(path, QByteArray(size, 'n'));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QCOMPARE(result, SettingsStorage::SaveResult::CannotWrite);
        QCOMPARE(contents(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"options.xml"});
    }
#endif
};

QTEST_GUILESS_MAIN(TestSettingsStorage)
#include "tst_settingsstorage.moc"
