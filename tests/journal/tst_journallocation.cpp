// Where the journal is kept: a folder named by K5206_JOURNAL_DIR, the test's
// own folder under the toolkit's test mode, beside the program when its
// folder takes new files, otherwise the user's data folder.

#include "journallocation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestJournalLocation : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<bool>("programWritable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variable first") << "/tmp/j" << true << true << "/tmp/j";
        QTest::newRow("test mode") << "" << true << true << "/test";
        QTest::newRow("portable copy") << "" << false << true << "/opt/k5206";
        QTest::newRow("installed copy") << "" << false << false << "/home/u/.local/share/k5206";
    }

    void rules()
    {
        QFETCH(QString, variable);
        QFETCH(bool, testMode);
        QFETCH(bool, programWritable);
        QFETCH(QString, expected);
        QStringList asked;
        const QString folder = JournalLocation::chooseFolder(
            variable, testMode, "/test", "/opt/k5206", "/home/u/.local/share/k5206", [&](const QString &f) {
                asked << f;
                return programWritable;
            });
        QCOMPARE(folder, expected);
        // The program's folder is tried only when it decides.
        QCOMPARE(asked.isEmpty(), !variable.isEmpty() || testMode);
    }

    // In this test (test mode, as every test executable runs) the journal is
    // in the executable's own data folder, unless the variable names one.
    void thisProcess()
    {
        QVERIFY(QStandardPaths::isTestModeEnabled());
        qunsetenv(JournalLocation::kFolderVariable);
        const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(own.contains(".qttest"));
        QCOMPARE(JournalLocation::folder(), own);
        QCOMPARE(JournalLocation::databasePath(), own + "/recordings.sqlite");
        qputenv(JournalLocation::kFolderVariable, "/somewhere/else");
        QCOMPARE(JournalLocation::databasePath(), QStringLiteral("/somewhere/else/recordings.sqlite"));
        qunsetenv(JournalLocation::kFolderVariable);
        QCOMPARE(JournalLocation::folder(), own);
    }

    // The check really tries the folder, and leaves nothing there.
    void writableFolder()
    {
        QTemporaryDir dir;
        QVERIFY(JournalLocation::isWritableFolder(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!JournalLocation::isWritableFolder(dir.filePath("missing")));
        QFile f(dir.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!JournalLocation::isWritableFolder(dir.filePath("file")));
        QVERIFY(!JournalLocation::isWritableFolder(dir.filePath("file/below")));
    }
};

QTEST_GUILESS_MAIN(TestJournalLocation)
#include "tst_journallocation.moc"
