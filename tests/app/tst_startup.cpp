/*
 * Runs the built program as a child process and judges it from outside, by its exit code, its
 * output and the files it leaves. K5206_BIN_DIR must name the folder of the build. Where the
 * surroundings of the program matter, installProgram() copies it into a temporary folder first, so
 * the test decides what lies in Lib beside it. The help and version test starts it in place.
 */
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

    // Returns an empty string when the copy fails, which callers check before they start anything.
    // The folder belongs to the caller and must outlive the process.
    static QString installProgram(const QTemporaryDir &dir)
    {
        const QString target = dir.path() + QStringLiteral("/k5206");
        if (!QFile::copy(programPath(), target))
            return QString();
        // Adds the owner's right to execute and keeps the other permissions; without it the copy
        // could not be started.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeUser);
        return target;
    }

private slots:
    // --help and --version answer on standard output and end, before any
    // window or platform plugin: they work without a display.
    void helpAndVersionWithoutDisplay_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("phrases");
        // These are phrases to be found somewhere in the help text, while a version row has one
        // phrase that is the whole output. The test tells the two apart by the number of phrases.
        const QStringList help{ "Usage: k5206", "--version", "K5206_SERIAL_PORT", "K5206_JOURNAL_DIR", "k5206-demo" };
        QTest::newRow("--help") << "--help" << help;
        QTest::newRow("-h") << "-h" << help;
        QTest::newRow("--version") << "--version" << QStringList{ "k5206 " K5206_PROJECT_VERSION "\n" };
        QTest::newRow("-v") << "-v" << QStringList{ "k5206 " K5206_PROJECT_VERSION "\n" };
    }
    void helpAndVersionWithoutDisplay()
    {
        QFETCH(QString, argument);
        QFETCH(QStringList, phrases);
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The platform variable goes too: one set for the test run, such as offscreen, would let
        // the program start a GUI without a display and hide the fault.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QLatin1String(name));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(programPath(), { argument });
        QVERIFY2(p.waitForFinished(20000), "the program did not end by itself");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        for (const QString &phrase : phrases)
            QVERIFY2(out.contains(phrase), qPrintable(out));
        if (phrases.size() == 1)
            QCOMPARE(out, phrases.first());
        // The temporary folder is the working directory, so a file dropped there by a mere
        // question for help would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // Without all four driver interfaces the program ends at once, with exit
    // code 0 and no window, settings file or recordings file; standard error
    // names the folder, the interfaces missing and each file passed over.
    void quitsWithoutDrivers_data()
    {
        QTest::addColumn<QStringList>("libFiles");
        QTest::addColumn<bool>("makeLib");
        QTest::addColumn<QStringList>("passedOver");
        // Without a Lib folder the program's own folder is scanned.
        QTest::newRow("no Lib folder") << QStringList() << false
                                       << QStringList{ "  passed over: journal: not a file\n",
                                                       "  passed over: k5206: not a plugin's file name\n" };
        QTest::newRow("empty Lib folder") << QStringList() << true << QStringList();
        // The text after "junk.dll: " is left open: the name is accepted and the reason concerns
        // the content, whereas readme.txt is turned away by its name.
        QTest::newRow("only junk in Lib") << QStringList{"junk.dll", "readme.txt"} << true
                                          << QStringList{ "  passed over: junk.dll: ",
                                                          "  passed over: readme.txt: not a plugin's file name\n" };
    }
    void quitsWithoutDrivers()
    {
        QFETCH(QStringList, libFiles);
        QFETCH(bool, makeLib);
        QFETCH(QStringList, passedOver);
        QTemporaryDir dir;
        // Made in the program's own folder, which is why the row without Lib expects "journal"
        // among the entries passed over, next to the program itself.
        QVERIFY(QDir(dir.path()).mkdir("journal"));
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("K5206_JOURNAL_DIR"), dir.path() + "/journal");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(exe, QStringList());
        QVERIFY(p.waitForStarted());
        QVERIFY2(p.waitForFinished(20000), "the program did not end by itself");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.path() + "/options.xml"));
        QCOMPARE(QDir(dir.path() + "/journal").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // The folder the program should have scanned: Lib where the test made one, even an empty
        // one, and otherwise the program's own.
        const QString folder = dir.path() + (makeLib ? QStringLiteral("/Lib") : QString());
        QVERIFY2(err.contains(QStringLiteral("k5206: no complete meter driver in %1\n").arg(folder)), qPrintable(err));
        for (const char *iid : { "com.varnel.ISerialDevice", "com.varnel.ICP2110", "com.varnel.IDmm", "com.varnel.IMyDmm" })
            QVERIFY2(err.contains(QStringLiteral("  missing interface: %1\n").arg(QLatin1String(iid))), qPrintable(err));
        for (const QString &line : passedOver)
            QVERIFY2(err.contains(line), qPrintable(err));
        // Equal counts rule out further lines: an empty Lib must give none, even though the
        // program's own folder holds two entries that would be passed over.
        QCOMPARE(err.count(QStringLiteral("passed over:")), passedOver.size());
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
        // The test driver is a .so file copied under a .dll name, so the program has to accept
        // that name and load the library behind it.
        QVERIFY(QFile::copy(qEnvironmentVariable("K5206_BIN_DIR") + "/../tests/plugins/testdriver_full.so",
                            dir.path() + "/Lib/driver.dll"));
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(exe, QStringList());
        QVERIFY(p.waitForStarted());
        // Here the timeout is the success: false means the program is still running after a second
        // and a half.
        QVERIFY(!p.waitForFinished(1500));
        ::kill(pid_t(p.processId()), signalNumber);
        const bool ended = p.waitForFinished(10000);
        // A program that ignored the signal is killed before the check, because a failing QVERIFY2
        // leaves the function at once.
        if (!ended)
            p.kill();
        QVERIFY2(ended, "the program did not end on the signal");
        // A process ended by the signal's default action would count as a crash exit, so this
        // shows that the program took the signal and closed by itself.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(dir.path() + "/options.xml"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
