/*
 * Stages the program in one temporary folder and tests the trees that result. initTestCase()
 * installs into a prefix first and then, where dpkg-deb exists, builds and unpacks the package,
 * leaving the two roots in members that the other slots read through root(). The checks of layout,
 * menu entry, udev rule and dependencies look at files and at the output of system tools. The
 * later slots start the installed programs with run(), and in the recording test the probe plugin
 * hands its findings back through a report file.
 */
#include "simulatorprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The program as a user gets it: the Debian package built by CPack and
// unpacked into a staging folder, and `cmake --install` into another prefix.
// The installed program is run offscreen with the installed simulator; a probe
// plugin dropped into its Lib folder presses Connect like a user and reports
// what the window recorded.
class TestInstall : public QObject
{
    Q_OBJECT

private:
    // Outcome of one child process. exitCode is -1 for a process that did not start, crashed or
    // was killed, so comparing it with 0 covers these cases too. After a failed start, output
    // holds the error text instead of the program's.
    struct Run
    {
        bool started = false;
        bool finished = false;
        int exitCode = -1;
        QString output;
    };

    // Blocks until the program ends or timeoutMs has passed, and gathers standard output and error
    // in one text, so that a failure message shows both. An empty workDir keeps the test's own
    // working folder.
    static Run run(const QString &program, const QStringList &args, int timeoutMs,
                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                   const QString &workDir = QString())
    {
        Run r;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setProcessEnvironment(env);
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        p.start(program, args);
        r.started = p.waitForStarted(10000);
        if (!r.started) {
            r.output = p.errorString();
            return r;
        }
        r.finished = p.waitForFinished(timeoutMs);
        if (!r.finished) {
            // kill() only asks for the end; the second wait lets the process go, so that its exit
            // status and remaining output can be read below.
            p.kill();
            p.waitForFinished(5000);
        }
        // exitCode() means something only after a normal exit.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromLocal8Bit(p.readAll());
        return r;
    }

    // A file that cannot be opened reads as an empty text, so callers check the contents alone.
    static QString readText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The installed tree of one way of installing: <root>/bin, <root>/lib, <root>/share.
    QString root(const QString &how) const { return how == QLatin1String("package") ? m_packageRoot : m_prefixRoot; }

    // The row name is for the test log; the column value is the key that root() takes, where
    // whatever is not "package" means the prefix.
    void addRoots()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("package") << QStringLiteral("package");
        QTest::newRow("cmake --install") << QStringLiteral("prefix");
    }

    void skipWithoutRoot(const QString &how)
    {
        if (root(how).isEmpty())
            QSKIP(qPrintable(how + QStringLiteral(" not staged: ") + m_skipReason));
    }

    // Packages named in the Depends field, without versions or alternatives' bars.
    static QSet<QString> dependencyNames(const QString &field)
    {
        QSet<QString> names;
        // For example "libqt5core5a (>= 5.15), a | b:any" gives libqt5core5a, a and b: the bar
        // splits like the comma, the first space cuts off the version and the colon the
        // architecture. All alternatives therefore count as named.
        for (const QString &part : field.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts)) {
            const QString name = part.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
            if (!name.isEmpty())
                names << name;
        }
        return names;
    }

    // The packages `roots` pull in on this machine, themselves included.
    static QSet<QString> withTheirDependencies(const QSet<QString> &roots)
    {
        // `seen` holds each name that was ever queued, so a package is queried once and circular
        // dependencies come to an end.
        QSet<QString> seen = roots;
        QStringList queue = roots.values();
        while (!queue.isEmpty()) {
            const QString package = queue.takeFirst();
            // The comma in the format joins both fields into one list for dependencyNames(); if
            // one field is empty, the empty part is dropped there.
            const Run r = run(QStringLiteral("dpkg-query"),
                              { QStringLiteral("-W"), QStringLiteral("-f=${Depends},${Pre-Depends}"), package }, 20000);
            // dpkg-query fails for names it has no package for, such as a virtual package or an
            // alternative that is not installed. The walk goes on, and the name stays in the
            // result.
            if (r.exitCode != 0)
                continue;
            for (const QString &name : dependencyNames(r.output)) {
                if (!seen.contains(name)) {
                    seen << name;
                    queue << name;
                }
            }
        }
        return seen;
    }

    // Asks dpkg which package a file came from; empty when it knows none of the spellings. Where
    // /lib is a link to /usr/lib, the loader may report one path while dpkg has recorded the
    // other, so both are tried, for the path as given and for its resolved form.
    static QString owningPackage(const QString &path)
    {
        QStringList candidates { path, QFileInfo(path).canonicalFilePath() };
        // Loops over a copy, because appending to the list being walked would invalidate the
        // iteration.
        for (const QString &p : QStringList(candidates)) {
            // mid(4) cuts off "/usr": "/usr/lib/x/liba.so" also gets tried as "/lib/x/liba.so". In
            // the other direction "/lib64/ld.so" becomes "/usr/lib64/ld.so".
            if (p.startsWith(QLatin1String("/usr/lib/")))
                candidates << p.mid(4);
            else if (p.startsWith(QLatin1String("/lib")))
                candidates << QStringLiteral("/usr") + p;
        }
        for (const QString &p : candidates) {
            const Run r = run(QStringLiteral("dpkg-query"), { QStringLiteral("-S"), p }, 20000);
            // An answer such as "libc6:amd64: /lib/x/libc.so.6" is cut at the first colon to
            // libc6, and "a, b: /path" at the comma to a.
            if (r.exitCode == 0)
                return r.output.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed();
        }
        return QString();
    }

    // Holds both staged trees and the built package, and removes them when the test object goes.
    QTemporaryDir m_tmp;
    QString m_deb;
    // Stays empty, like m_deb, unless the package was built and unpacked.
    QString m_packageRoot;
    QString m_prefixRoot;
    QString m_skipReason;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());

        // The prefix comes first because it needs no Debian tools.
        const Run install = run(QStringLiteral(K5206_CMAKE),
                                { QStringLiteral("--install"), QStringLiteral(K5206_BUILD_DIR), QStringLiteral("--prefix"),
                                  m_tmp.filePath(QStringLiteral("prefix/opt/k5206")) },
                                240000);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        m_prefixRoot = m_tmp.filePath(QStringLiteral("prefix/opt/k5206"));

        // Leaving here without a failure keeps the prefix cases running on machines that cannot
        // handle Debian packages.
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty()) {
            m_skipReason = QStringLiteral("no dpkg-deb on this machine");
            return;
        }
        const QString pkgDir = m_tmp.filePath(QStringLiteral("pkg"));
        const Run cpack = run(QStringLiteral(K5206_CPACK),
                              { QStringLiteral("--config"), QStringLiteral(K5206_BUILD_DIR "/CPackConfig.cmake"),
                                QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), pkgDir },
                              280000, QProcessEnvironment::systemEnvironment(), QStringLiteral(K5206_BUILD_DIR));
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
        const QStringList debs = QDir(pkgDir).entryList({ QStringLiteral("*.deb") }, QDir::Files);
        // pkgDir is new in this run, so a package from an earlier build cannot be picked up. With
        // more than one it would be open which to test.
        QVERIFY2(debs.size() == 1, qPrintable(cpack.output));
        m_deb = QDir(pkgDir).filePath(debs.first());

        const QString unpacked = m_tmp.filePath(QStringLiteral("unpacked"));
        // -x only unpacks the files: it needs no administrator rights, runs no package scripts and
        // leaves the dpkg database alone.
        const Run extract = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-x"), m_deb, unpacked }, 60000);
        QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
        // The package's files lie under /usr, so that folder matches the prefix and the same
        // relative paths serve both trees.
        m_packageRoot = unpacked + QStringLiteral("/usr");
    }

    void layout_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        // Paths are relative to root(). The last value is compared for equality in layout(), so a
        // plugin or document with an execute bit fails just as a launcher without one does.
        const struct
        {
            const char *name;
            const char *path;
            bool executable;
        } files[] = {
            { "launcher", "bin/k5206", true },
            { "demo launcher", "bin/k5206-demo", true },
            { "program", "lib/k5206/k5206", true },
            { "driver plugin", "lib/k5206/Lib/k5206driver.so", false },
            { "simulator", "lib/k5206/k5206-sim", true },
            { "simulator starter", "lib/k5206/start-with-simulator", true },
#if K5206_HAVE_MANUAL
            { "manual", "lib/k5206/Software User Manual.pdf", false },
#endif
            { "menu entry", "share/applications/k5206.desktop", false },
            { "icon 48", "share/icons/hicolor/48x48/apps/k5206.png", false },
            { "icon 128", "share/icons/hicolor/128x128/apps/k5206.png", false },
            { "icon 256", "share/icons/hicolor/256x256/apps/k5206.png", false },
            { "udev rule", "lib/udev/rules.d/70-k5206.rules", false },
            { "readme", "share/doc/k5206/README.md", false },
            { "protocol", "share/doc/k5206/protocol.md", false },
        };
        for (const char *how : { "package", "prefix" }) {
            for (const auto &f : files)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(how), QLatin1String(f.name))))
                    << QString::fromLatin1(how) << QString::fromUtf8(f.path) << f.executable;
        }
    }
    void layout()
    {
        QFETCH(QString, how);
        QFETCH(QString, path);
        QFETCH(bool, executable);
        skipWithoutRoot(how);
        const QFileInfo info(root(how) + QLatin1Char('/') + path);
        // isFile() follows symbolic links, so a link to an installed file passes and a dangling
        // one fails.
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        QVERIFY(info.size() > 0);
        QCOMPARE(info.isExecutable(), executable);
    }

    // Nothing but the driver in Lib: test plugins and examples stay out.
    void libHoldsOnlyTheDriver_data() { addRoots(); }
    void libHoldsOnlyTheDriver()
    {
        QFETCH(QString, how);
        skipWithoutRoot(how);
        // The whole listing is compared, so an extra file or subfolder fails as much as an absent
        // driver. installedProgramRecordsReadings() puts its probe into this same folder and has
        // to take it away again for this to hold.
        const QStringList entries = QDir(root(how) + QStringLiteral("/lib/k5206/Lib"))
                                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(entries, QStringList { QStringLiteral("k5206driver.so") });
    }

#if K5206_HAVE_MANUAL
    void manualIsAPdf()
    {
        skipWithoutRoot(QStringLiteral("package"));
        QFile pdf(m_packageRoot + QStringLiteral("/lib/k5206/Software User Manual.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // Trimmed because a line end may follow the end marker.
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        // The character after /Page is part of each pattern: without it the "/Type /Pages" nodes
        // of the page tree would be counted as pages too.
        QVERIFY2(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page\r") >= 8,
                 "fewer than eight pages");
        QVERIFY2(bytes.count("/Subtype /Image") >= 10, "fewer than ten pictures");
    }
#endif

    void desktopEntry()
    {
        skipWithoutRoot(QStringLiteral("package"));
        const QString text = readText(m_packageRoot + QStringLiteral("/share/applications/k5206.desktop"));
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QVERIFY(lines.contains(QStringLiteral("Type=Application")));
        QVERIFY(lines.contains(QStringLiteral("Exec=k5206")));
        QVERIFY(lines.contains(QStringLiteral("Icon=k5206")));
        QVERIFY(lines.contains(QStringLiteral("Terminal=false")));
        // MultilineOption lets ^ and $ match at each line. \S refuses an empty name, and the
        // pattern for Categories insists on the semicolon that closes the list.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("^Name=\\S"), QRegularExpression::MultilineOption)));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("^Categories=.*;$"), QRegularExpression::MultilineOption)));
    }

    void udevRule()
    {
        skipWithoutRoot(QStringLiteral("package"));
        const QString text = readText(m_packageRoot + QStringLiteral("/lib/udev/rules.d/70-k5206.rules"));
        QStringList rules;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // Comments and blank lines are dropped, so their wording is free, while the one rule
            // left is compared letter by letter.
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
                rules << line.trimmed();
        }
        QCOMPARE(rules.size(), 1);
        // The uaccess tag is what makes systemd give the logged-in user access to the device node.
        QCOMPARE(rules.first(), QStringLiteral(
            "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"10c4\", ATTRS{idProduct}==\"ea80\", TAG+=\"uaccess\""));
    }

    // Every library the installed binaries load directly comes from a package
    // that the package depends on, directly or through a listed package.
    void dependsCoversLinkedLibraries()
    {
        skipWithoutRoot(QStringLiteral("package"));
        if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("ldd")).isEmpty())
            QSKIP("needs readelf and ldd");

        const Run control = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-f"), m_deb, QStringLiteral("Depends") }, 20000);
        QCOMPARE(control.exitCode, 0);
        const QSet<QString> depends = dependencyNames(control.output);
        for (const char *expected : { "libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5serialport5" })
            QVERIFY2(depends.contains(QLatin1String(expected)), qPrintable(control.output));
        // A library may also come with a package that a listed one depends on.
        const QSet<QString> installedWith = withTheirDependencies(depends);

        const QStringList binaries { m_packageRoot + QStringLiteral("/lib/k5206/k5206"),
                                     m_packageRoot + QStringLiteral("/lib/k5206/Lib/k5206driver.so"),
                                     m_packageRoot + QStringLiteral("/lib/k5206/k5206-sim") };
        QStringList missing;
        for (const QString &binary : binaries) {
            // readelf lists the libraries this binary itself asks for, and only those are checked.
            // ldd also lists the libraries of libraries; it serves just to find the path each name
            // resolves to here.
            const Run dynamic = run(QStringLiteral("readelf"), { QStringLiteral("-d"), binary }, 20000);
            QCOMPARE(dynamic.exitCode, 0);
            const Run resolved = run(QStringLiteral("ldd"), { binary }, 20000);
            QCOMPARE(resolved.exitCode, 0);
            // Takes the name out of the brackets: "(NEEDED) Shared library: [libQt5Core.so.5]"
            // gives libQt5Core.so.5.
            QRegularExpression needed(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
            for (auto it = needed.globalMatch(dynamic.output); it.hasNext();) {
                const QString soname = it.next().captured(1);
                // Sanitizer run-times belong to test builds, never to a shipped package.
                if (soname.startsWith(QLatin1String("libasan")) || soname.startsWith(QLatin1String("libubsan")))
                    continue;
                // "libx.so.1 => /path/libx.so.1 (...)", or the loader's own "/path/ld.so (...)".
                const QString name = QRegularExpression::escape(soname);
                // arg() fills in the name at both places. It is escaped because in a name such as
                // libstdc++.so.6 the dots and plus signs would act as pattern characters.
                const QRegularExpression where(QStringLiteral("^\\s*(?:%1 => (\\S+)|(/\\S*/%1)\\s)").arg(name),
                                               QRegularExpression::MultilineOption);
                const QRegularExpressionMatch m = where.match(resolved.output);
                // At most one capture is filled: the first for an ordinary library, the second for
                // the loader. Without a matching line the bare name stands in, for the message
                // only, and the package stays empty.
                const QString path = !m.hasMatch() ? soname : !m.captured(1).isEmpty() ? m.captured(1) : m.captured(2);
                const QString package = m.hasMatch() ? owningPackage(path) : QString();
                if (package.isEmpty() || !installedWith.contains(package))
                    missing << QStringLiteral("%1 needs %2 (%3, package %4)")
                                   .arg(QFileInfo(binary).fileName(), soname, path,
                                        package.isEmpty() ? QStringLiteral("unknown") : package);
            }
        }
        // The list is complete by now, so one failing run names each uncovered library together
        // with the binary that needs it.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n')) + QStringLiteral("\nDepends: ")
                                                + control.output));
    }

    // The installed programs answer --help and --version on their own,
    // without a display.
    void installedHelpAndVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("phrase");
        // The line end in the phrase pins the version: an expected 1.2 would otherwise also be
        // found in 1.2.1.
        QTest::newRow("k5206 --version") << "bin/k5206" << "--version" << "k5206 " K5206_VERSION "\n";
        QTest::newRow("k5206 --help") << "bin/k5206" << "--help" << "K5206_JOURNAL_DIR";
        QTest::newRow("k5206-demo --help") << "bin/k5206-demo" << "--help" << "K5206_SIM_ARGS";
        QTest::newRow("k5206-sim --version") << "lib/k5206/k5206-sim" << "--version" << "k5206-sim " K5206_VERSION "\n";
    }
    void installedHelpAndVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QFETCH(QString, phrase);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Inherited from a desktop session, these would give the program a display and hide that
        // it needs one.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QLatin1String(name));
        // The prefix tree is used because it is staged on machines without dpkg-deb too.
        const Run answer = run(root(QStringLiteral("prefix")) + QLatin1Char('/') + program, { argument }, 30000, env);
        QVERIFY2(answer.started && answer.finished, qPrintable(answer.output));
        QCOMPARE(answer.exitCode, 0);
        QVERIFY2(answer.output.contains(phrase), qPrintable(answer.output));
    }

    // The installed program, started through its launcher, finds its driver,
    // connects to the installed simulator, records readings and saves its
    // settings when it is closed.
    void installedProgramRecordsReadings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("launcher");
        QTest::newRow("package, k5206") << QStringLiteral("package") << QStringLiteral("bin/k5206");
        QTest::newRow("package, k5206-demo") << QStringLiteral("package") << QStringLiteral("bin/k5206-demo");
        QTest::newRow("cmake --install, k5206") << QStringLiteral("prefix") << QStringLiteral("bin/k5206");
    }
    void installedProgramRecordsReadings()
    {
        QFETCH(QString, how);
        QFETCH(QString, launcher);
        skipWithoutRoot(how);

        // Canonical, because it is compared below with the folder the program reports for itself,
        // in which symbolic links are resolved.
        const QString programDir = QDir(root(how) + QStringLiteral("/lib/k5206")).canonicalPath();
        const QString probe = programDir + QStringLiteral("/Lib/") + QFileInfo(QStringLiteral(K5206_PROBE)).fileName();
        QVERIFY(QFile::copy(QStringLiteral(K5206_PROBE), probe));
        // Runs on each way out, including a failed check, which returns at once. A probe left
        // behind would make the next copy into this tree fail, as QFile::copy() does not
        // overwrite.
        auto removeProbe = qScopeGuard([&] { QFile::remove(probe); });
        // Rows can share an installed tree, so settings left by an earlier one could pass for this
        // run's. This has to come before the folder loses its write permission.
        QFile::remove(programDir + QStringLiteral("/options.xml"));
        // The packaged program lives under /usr, where users cannot write.
        const QFile::Permissions permissions = QFile::permissions(programDir);
        // Only the program folder itself loses its write bits, which bars ordinary users from
        // creating files directly in it; Lib below it is not changed.
        if (how == QLatin1String("package"))
            QVERIFY(QFile::setPermissions(programDir, permissions & ~(QFile::WriteOwner | QFile::WriteUser
                                                                     | QFile::WriteGroup | QFile::WriteOther)));
        auto restorePermissions = qScopeGuard([&] { QFile::setPermissions(programDir, permissions); });

        // A home of its own keeps the user's real settings out of the run and the run out of them.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString configHome = home.filePath(QStringLiteral("config"));
        const QString report = home.filePath(QStringLiteral("probe.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("K5206_PROBE_REPORT"), report);
        // The installed program's journal in this run's own folder.
        env.insert(QStringLiteral("K5206_JOURNAL_DIR"), home.filePath(QStringLiteral("journal")));
        // Inherited, this would have Qt look for plugins outside the installed tree.
        env.remove(QStringLiteral("QT_PLUGIN_PATH"));
        env.remove(QStringLiteral("K5206_SIMULATOR"));

        SimulatorProcess simulator(programDir + QStringLiteral("/k5206-sim"));
        // The demo launcher gets simulator options and no port, and the simulator object above
        // stays unstarted. The other launcher is pointed at the port of that object, which lives
        // until the end of this function and so outlasts the program.
        if (launcher.endsWith(QLatin1String("k5206-demo"))) {
            env.remove(QStringLiteral("K5206_SERIAL_PORT"));
            env.insert(QStringLiteral("K5206_SIM_ARGS"), QStringLiteral("--step-ms 1000"));
        } else {
            QString error;
            QVERIFY2(simulator.start({ QStringLiteral("--step-ms"), QStringLiteral("1000") }, &error),
                     qPrintable(error));
            QVERIFY(simulator.port().startsWith(QLatin1Char('/')));
            env.insert(QStringLiteral("K5206_SERIAL_PORT"), simulator.port());
        }

        // Returns once the probe has closed the window and the program has ended, so the report
        // read next is final.
        const Run program = run(root(how) + QLatin1Char('/') + launcher, {}, 90000, env, home.path());
        const QString seen = readText(report);
        const QString context = QStringLiteral("probe report:\n%1\nprogram output:\n%2").arg(seen, program.output);
        QVERIFY2(program.started, qPrintable(context));
        QVERIFY2(program.finished, qPrintable(QStringLiteral("the program did not end\n") + context));
        QVERIFY2(!seen.isEmpty(), qPrintable(QStringLiteral("the program ended before the probe saw a reading "
                                                            "(did it find its driver?)\n") + context));
        QVERIFY2(seen.trimmed().endsWith(QLatin1String("PASS")), qPrintable(context));
        // Shows that the launcher started this staged copy and not another one. The line end keeps
        // a longer path from matching.
        QVERIFY2(seen.contains(QStringLiteral("program folder: %1\n").arg(programDir)), qPrintable(context));
        QVERIFY2(seen.contains(QLatin1String("window: K5206 v")), qPrintable(context));
        // No., time, value, unit, voltage, type of the first recorded reading.
        const QRegularExpression firstRow(QStringLiteral(
            "first row: 1\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\|>?[0-9.]+\\|[kMGT]?\u03a9\\|\\d+V\\|Live\n"));
        // Matches for instance "first row: 1|2024-03-01 10:00:00|>5.21|MΩ|500V|Live"; the > and
        // the prefix letter may be absent. The sign is the Greek capital omega, not the separate
        // ohm character that looks the same.
        QVERIFY2(seen.contains(firstRow), qPrintable(context));
        QCOMPARE(program.exitCode, 0);

        // The settings file: beside the program when its folder takes new
        // files (always so for the administrator), else in the user's
        // configuration folder.
        QFile canary(programDir + QStringLiteral("/.k5206-write-test"));
        // Tries a real file, since permission bits do not bind the administrator. It must happen
        // while the folder still has the run's permissions, which are restored only on leaving the
        // function.
        const bool programDirWritable = canary.open(QIODevice::WriteOnly);
        canary.remove();
        const QString settings = programDirWritable ? programDir + QStringLiteral("/options.xml")
                                                    : configHome + QStringLiteral("/k5206/options.xml");
        const QString xml = readText(settings);
        // The contents are already in `xml`, so the tree can be cleaned before the check that may
        // return.
        QFile::remove(programDir + QStringLiteral("/options.xml"));
        QVERIFY2(xml.contains(QLatin1String("<SampleRate>")), qPrintable(settings));
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
