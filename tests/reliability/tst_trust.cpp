// What the program trusts, checked: driver plugins come only from Lib beside
// the executable, never from the current folder; the user manual is handed
// to the desktop as a document, never started as a program; the Windows
// manifest asks for the invoker's rights, not an administrator's.

#include "testdriver.h"
#include "widget.h"
#include "windowprobe.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TestTrust : public QObject
{
    Q_OBJECT

private slots:
    // A complete driver in the current folder, both loose and in a Lib
    // folder there, is not loaded: the program, alone in its own folder,
    // finds no driver and ends at once.
    void driversInTheCurrentFolderAreIgnored()
    {
        QTemporaryDir programDir;
        QTemporaryDir currentDir;
        const QString exe = programDir.path() + "/k5206";
        QVERIFY(QFile::copy(qEnvironmentVariable("K5206_BIN_DIR") + "/k5206", exe));
        QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner));
        const QString driver = testDriverVariantsDir() + "/testdriver_full.so";
        QVERIFY(QFile::copy(driver, currentDir.path() + "/driver.dll"));
        QVERIFY(QFile::copy(driver, currentDir.path() + "/driver.so"));
        QVERIFY(QDir(currentDir.path()).mkdir("Lib"));
        QVERIFY(QFile::copy(driver, currentDir.path() + "/Lib/driver.dll"));

        QProcess p;
        p.setWorkingDirectory(currentDir.path());
        p.start(exe, QStringList());
        QVERIFY(p.waitForStarted());
        QVERIFY2(p.waitForFinished(30000), "the program took the current folder's driver");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        // The same driver beside the program is used: it keeps running.
        QVERIFY(QDir(programDir.path()).mkdir("Lib"));
        QVERIFY(QFile::copy(driver, programDir.path() + "/Lib/driver.dll"));
        p.start(exe, QStringList());
        QVERIFY(p.waitForStarted());
        QVERIFY(!p.waitForFinished(2000));
        p.terminate();
        if (!p.waitForFinished(10000))
            p.kill();
    }

    // The manual goes to the desktop as a file address to be opened by the
    // program associated with its type, even when the file is executable.
    void manualIsOpenedAsADocument()
    {
        QTemporaryDir current;
        const QString manual = current.path() + "/Software User Manual.pdf";
        QFile f(manual);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
        f.close();
        QVERIFY(QFile::setPermissions(manual, QFile::permissions(manual) | QFile::ExeOwner));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        {
            Widget w;
            WindowProbe(&w).trigger(WindowProbe::Action::Manual);
        }
        QDesktopServices::unsetUrlHandler("file");
        QDir::setCurrent(previous);

        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first(), QUrl::fromLocalFile(manual));
        QVERIFY(!QFile::exists(current.path() + "/ran"));
    }

    // Started on Windows, the program asks for no more rights than the user
    // who starts it has.
    void manifestAsksForTheInvokersRights()
    {
        const QString source = qEnvironmentVariable("K5206_SOURCE_DIR");
        QFile manifest(source + "/app/k5206.manifest");
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&manifest);
        QStringList levels;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("requestedExecutionLevel"))
                levels << xml.attributes().value("level").toString() + '/' + xml.attributes().value("uiAccess").toString();
        }
        QVERIFY(!xml.hasError());
        QCOMPARE(levels, QStringList { "asInvoker/false" });

        QFile rc(source + "/app/k5206.rc");
        QVERIFY(rc.open(QIODevice::ReadOnly));
        QVERIFY(rc.readAll().contains("RT_MANIFEST \"k5206.manifest\""));
    }
};

QTEST_MAIN(TestTrust)
#include "tst_trust.moc"
