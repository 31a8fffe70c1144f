/*
 * Tests which folder the settings file goes to, and that loading and saving give the right result
 * whatever lies at its path. Tests that touch the disk build the situation in a temporary folder
 * of their own, run the storage on it, and compare the result, the contents and the folder's
 * listing with what is expected. They share no files; the test of failed writes changes limits of
 * the whole process and puts them back before it checks anything. Links, FIFOs and size limits are
 * tested on Unix only.
 */
#include "settingsstorage.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

// Both result types are columns in a data table, which Qt Test allows only for registered types.
Q_DECLARE_METATYPE(SettingsStorage::LoadResult)
Q_DECLARE_METATYPE(SettingsStorage::SaveResult)

namespace {

using TestFiles::contents;
using TestFiles::put;

#ifdef Q_OS_UNIX
// What is at path itself, links not followed, and where a link leads.
QString describe(const QString &path)
{
    struct stat st;
    // lstat looks at the link itself, so a link to nothing or to itself can be described too. With
    // stat both would fail and come out as nothing.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("FIFO");
    // The names inside are part of the text, so a folder that was emptied or replaced by a new one
    // compares as different.
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder of ") + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(',');
    if (S_ISREG(st.st_mode))
        return QStringLiteral("file of %1 bytes").arg(st.st_size);
    return QStringLiteral("other");
}
#endif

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
        // The check is passed in and answers from the row, so these paths need not exist on the
        // machine.
        const QString path = SettingsStorage::filePath(
            "/opt/k5206", "/home/u/.config/k5206", [&](const QString &folder) {
                asked << folder;
                return programFolderWritable;
            });
        QCOMPARE(path, expected);
        // The program folder is asked about once. The user's folder is taken without asking, even
        // when it is the one chosen.
        QCOMPARE(asked, QStringList{"/opt/k5206"});
    }

    // The default check really tries the folder. The test runs as any user,
    // root included, so the unwritable folders are ones nobody can write in:
    // a missing folder, one below a regular file, a file in place of a folder.
    void writableFolder()
    {
        QTemporaryDir dir;
        QVERIFY(SettingsStorage::isWritableFolder(dir.path()));
        // Trying the folder must leave nothing in it. Hidden entries are listed too, as a trial
        // file could be one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        QVERIFY(!SettingsStorage::isWritableFolder(dir.filePath("missing")));
        QVERIFY(put(dir.filePath("file"), "x"));
        QVERIFY(!SettingsStorage::isWritableFolder(dir.filePath("file")));
        QVERIFY(!SettingsStorage::isWritableFolder(dir.filePath("file/below")));

        // Without a third argument the default check decides. The user folder does not exist here
        // and is still returned; creating it is left to save.
        QCOMPARE(SettingsStorage::filePath(dir.filePath("file/below"), dir.filePath("user")),
                 dir.filePath("user/options.xml"));
        QCOMPARE(SettingsStorage::filePath(dir.path(), dir.filePath("user")), dir.filePath("options.xml"));
    }

    void saveReplacesWholly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("options.xml");
        // Longer than the new document, so writing over it without cutting it off would leave a
        // tail of x behind.
        QVERIFY(put(path, QByteArray(4096, 'x')));
        QCOMPARE(SettingsStorage::save(path, "<options/>\n"), SettingsStorage::SaveResult::Saved);
        QCOMPARE(contents(path), QByteArray("<options/>\n"));
        // Also shows that no temporary file, hidden or not, is left next to the result.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"options.xml"});
    }

    // The per-user folder may not exist yet.
    void saveCreatesTheFolder()
    {
        QTemporaryDir dir;
        // Two levels are missing, config and the folder in it, and save has to create both.
        const QString path = dir.filePath("config/k5206/options.xml");
        QCOMPARE(SettingsStorage::save(path, "doc"), SettingsStorage::SaveResult::Saved);
        QCOMPARE(contents(path), QByteArray("doc"));
    }

    // No new file can be started where the path leads (a folder in the
    // folder's place cannot be created by anyone, root included).
    void saveCannotOpen_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder is a regular file") << "blocker/options.xml";
#ifdef Q_OS_UNIX
        QTest::newRow("link into a regular file") << "link.xml";
#endif
    }

    void saveCannotOpen()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("blocker"), "old"));
        // The link leads to a path below blocker, which is a regular file, so its target does not
        // exist and cannot be created either.
        if (target == "link.xml")
            QVERIFY(QFile::link(dir.filePath("blocker/options.xml"), dir.filePath(target)));
        // QDir leaves out links that lead nowhere unless System is given, and the link row has
        // one.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        QCOMPARE(SettingsStorage::save(dir.filePath(target), "doc"), SettingsStorage::SaveResult::CannotOpen);
        QCOMPARE(contents(dir.filePath("blocker")), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
    }

#ifdef Q_OS_UNIX
    // Only a regular file, links followed, is read and replaced. Anything
    // else in its place is read as absent without being opened (a FIFO would
    // wait for a writer for good) and is left as it was by the save.
    void whatIsThere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<SettingsStorage::LoadResult>("loaded");
        QTest::addColumn<SettingsStorage::SaveResult>("saved");
        using L = SettingsStorage::LoadResult;
        using S = SettingsStorage::SaveResult;
        // The columns are independent: what cannot be loaded may still be saved over, as the
        // missing and the oversized file show.
        QTest::newRow("regular file") << "regular" << L::Loaded << S::Saved;
        QTest::newRow("nothing") << "missing" << L::Absent << S::Saved;
        QTest::newRow("link to a regular file") << "link to regular" << L::Loaded << S::Saved;
        // Saving creates the file the link names instead of replacing the link.
        QTest::newRow("link to nothing") << "dangling link" << L::Absent << S::Saved;
        QTest::newRow("folder") << "folder" << L::NotAFile << S::NotAFile;
        QTest::newRow("FIFO") << "fifo" << L::NotAFile << S::NotAFile;
        QTest::newRow("link to a FIFO") << "link to fifo" << L::NotAFile << S::NotAFile;
        QTest::newRow("link to a folder") << "link to folder" << L::NotAFile << S::NotAFile;
        // Something is there, the link, but following it reaches no file, so it counts as NotAFile
        // and not as Absent.
        QTest::newRow("link to itself") << "link loop" << L::NotAFile << S::NotAFile;
        QTest::newRow("64 KiB file") << "largest" << L::Loaded << S::Saved;
        // Too large to be read, yet a regular file, so the next save replaces it and the state
        // does not last.
        QTest::newRow("64 KiB and one byte") << "too large" << L::TooLarge << S::Saved;
    }

    void whatIsThere()
    {
        QFETCH(QString, kind);
        QFETCH(SettingsStorage::LoadResult, loaded);
        QFETCH(SettingsStorage::SaveResult, saved);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("options.xml");
        const QString real = dir.filePath("real.xml");
        const QByteArray old = "<options><SampleRate>5</SampleRate></options>\n";
        // Blanks fill the document up to exactly the limit, the largest size that still loads. One
        // more blank makes the row that is too large.
        const QByteArray largest = old + QByteArray(int(SettingsStorage::maxFileSize) - old.size(), ' ');
        QByteArray expected = old;

        if (kind == "regular") {
            QVERIFY(put(path, old));
        } else if (kind == "link to regular") {
            QVERIFY(put(real, old));
            QVERIFY(QFile::link(real, path));
        } else if (kind == "dangling link") {
            QVERIFY(QFile::link(real, path));
        } else if (kind == "folder") {
            // The inner folder makes the outer one non-empty, so its loss would show in the
            // description.
            QVERIFY(QDir(dir.path()).mkpath("options.xml/kept"));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "link to fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
            QVERIFY(QFile::link(dir.filePath("pipe"), path));
        } else if (kind == "link to folder") {
            QVERIFY(QDir(dir.path()).mkpath("folder/kept"));
            QVERIFY(QFile::link(dir.filePath("folder"), path));
        } else if (kind == "link loop") {
            QVERIFY(QFile::link(path, path));
        } else if (kind == "largest") {
            QVERIFY(put(path, largest));
            expected = largest;
        } else if (kind == "too large") {
            QVERIFY(put(path, largest + ' '));
        }
        // Taken before load and save run, as it is what the path must still look like when save
        // refuses or goes through a link.
        const QString before = describe(path);
        const auto listing = [&] {
            return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        // Starts as the listing before the save. Further down the names that the save is expected
        // to add are appended.
        QStringList after = listing();

        // Filled beforehand to show that load empties it when nothing is loaded, so a caller does
        // not go on with old content.
        QByteArray content = "stale";
        QCOMPARE(SettingsStorage::load(path, &content), loaded);
        QCOMPARE(content, loaded == SettingsStorage::LoadResult::Loaded ? expected : QByteArray());

        QCOMPARE(SettingsStorage::save(path, "<options/>\n"), saved);
        if (saved == SettingsStorage::SaveResult::NotAFile) {
            // A refused save must leave the path as it was, and the two checks below look at what
            // a link leads to as well.
            QCOMPARE(describe(path), before);
            if (kind == "link to fifo")
                QCOMPARE(describe(dir.filePath("pipe")), QString("FIFO"));
            if (kind == "link to folder")
                QCOMPARE(describe(dir.filePath("folder")), QString("folder of kept"));
        } else {
            QCOMPARE(contents(path), QByteArray("<options/>\n"));
            // Replaced through a link, the link stays; one that led nowhere
            // now leads to the new file.
            if (kind.contains("link"))
                QCOMPARE(describe(path), before);
            // Applies to the row with nothing there. The link that leads nowhere is already in the
            // list, because System is among the filters.
            if (!after.contains("options.xml"))
                after << "options.xml";
            if (kind == "dangling link")
                after << "real.xml";
            // entryList returns names in order, while the ones added above stand at the end.
            after.sort();
        }
        // Nothing else was left behind.
        QCOMPARE(listing(), after);
    }

    // A write that fails part way (a full disk; here a file size limit, which
    // binds root too) leaves the earlier file as it was and no stray files.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        // Both sizes exceed the limit of 1024 bytes set below. The large one fails during the
        // write itself; the 2000 bytes fit into the file's buffer, so the failure comes only when
        // that is flushed.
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
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = 1024;
        // Crossing the limit raises this signal, which ends the process by default. Ignored, it
        // lets the write return an error that save can report.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto result = SettingsStorage::save(path, QByteArray(size, 'n'));
        // Limit and signal handling are put back before the first check, since a failed check
        // returns at once and would leave them in force for everything that follows.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QCOMPARE(result, SettingsStorage::SaveResult::CannotWrite);
        QCOMPARE(contents(path), old);
        // The new document was never completed, so neither it nor a part of it may remain beside
        // the old file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"options.xml"});
    }
#endif
};

// Files and paths need no GUI, so the application is created without one.
QTEST_GUILESS_MAIN(TestSettingsStorage)
#include "tst_settingsstorage.moc"
