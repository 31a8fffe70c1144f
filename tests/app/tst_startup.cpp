#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real program, copied into a folder of its own, started as a user would.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    static QString programPath() { return qEnvironmentVariable("K5206_BIN_DIR") + QStringLiteral("/k5206"); }

    static QString installProgram(const QTemporaryDir &dir)
    {
        const QString target = dir.path() + QStringLiteral("/k5206");
        if (!QFile::copy(programPath(), target))
            return QString();
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeUser);
        return target;
    }

private slots:
    // Without all four driver interfaces the program ends at once, with exit
    // code 0, no message and no settings file.
    void quitsWithoutDrivers_data()
    {
        QTest::addColumn<QStringList>("libFiles");
        QTest::addColumn<bool>("makeLib");
        QTest::newRow("no Lib folder") << QStringList() << false;
        QTest::newRow("empty Lib folder") << QStringList() << true;
        QTest::newRow("only junk in Lib") << QStringList{"junk.dll", "readme.txt"} << true;
    }
    void quitsWithoutDrivers()
    {
        QFETCH(QStringList, libFiles);
        QFETCH(bool, makeLib);
        QTemporaryDir dir;
        const QString exe = installProgram(dir);
        QVERIFY(!exe.isEmpty());
        if (makeLib) {
            QVERIFY(QDir(dir.path()).mkdir("Lib"));
            for (const QString &name : libFiles) {
                QFile f(dir.path() + "/Lib/" + name);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("junk");
            }
        }
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(exe, QStringList());
        QVERIFY(p.waitForStarted());
        QVERIFY2(p.waitForFinished(20000), "the program did not end by itself");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.path() + "/options.xml"));
    }

    void staysWithDriver_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    // With a complete driver in Lib the program keeps running; SIGTERM and
    // SIGINT end it as Close does, with its settings saved.
    void staysWithDriver()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        const QString exe = installProgram(dir);
        QVERIFY(!exe.isEmpty());
        QVERIFY(QDir(dir.path()).mkdir("Lib"));
        QVERIFY(QFile::copy(qEnvironmentVariable("K5206_BIN_DIR") + "/../tests/plugins/testdriver_full.so",
                            dir.path() + "/Lib/driver.dll"));
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(exe, QStringList());
        QVERIFY(p.waitForStarted());
        QVERIFY(!p.waitForFinished(1500));
        ::kill(pid_t(p.processId()), signalNumber);
        const bool ended = p.waitForFinished(10000);
        if (!ended)
            p.kill();
        QVERIFY2(ended, "the program did not end on the signal");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(dir.path() + "/options.xml"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
