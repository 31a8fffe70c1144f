#include "modalwatcher.h"
#include "settingsreader.h"
#include "settingswriter.h"
#include "testdriver.h"
#include "widget.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

class ElementList : public SettingsTarget
{
public:
    QStringList calls;

    void restoreGeometry(const QByteArray &) override { calls << "Geometry"; }
    void restoreState(const QByteArray &) override { calls << "State"; }
    void setSamplePoints(int points) override { calls << QStringLiteral("SamplePoints(%1)").arg(points); }
    void setInfinite(bool on) override { calls << QStringLiteral("Infinite(%1)").arg(on); }
    void setSampleRate(int ms) override { calls << QStringLiteral("SampleRate(%1)").arg(ms); }
    void setSkipRepeat(bool skip) override { calls << QStringLiteral("SkipRepeat(%1)").arg(skip); }
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void removePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QStringList setterCalls(const QStringList &calls)
{
    QStringList setters;
    for (const QString &c : calls)
        if (c.startsWith(QLatin1String("set")) && !c.startsWith(QLatin1String("setLibraryPath")))
            setters << c;
    return setters;
}

} // namespace

// The window's settings file: written at close, applied at the first show.
// Test executables share their folder, so this process's windows keep the
// file in its test configuration folder (the per-user place, as for an
// installed copy); one test turns that off to use the program's folder.
class TestWindowSettings : public QObject
{
    Q_OBJECT

private:
    ITestControl *driver = nullptr;

    static QString userFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/options.xml");
    }

    static QString programFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/options.xml"); }

    static QAction *action(QWidget *w, const char *name) { return w->findChild<QAction *>(QLatin1String(name)); }

    std::unique_ptr<Widget> makeWindow()
    {
        auto w = std::make_unique<Widget>();
        w->show();
        return w;
    }

    // Rearranges a shown window and sets the driver's options, then closes
    // the window. Returns the geometry it had.
    QRect arrangeAndClose(Widget *w)
    {
        w->setGeometry(QRect(40, 50, 820, 540));
        w->addDockWidget(Qt::BottomDockWidgetArea, w->findChild<QDockWidget *>("dwLCD"));
        w->findChild<QDockWidget *>("dwRecord")->hide();
        w->addToolBar(Qt::LeftToolBarArea, w->findChild<QToolBar *>("mainToolBar"));
        driver->presetOptions(true, 250, 42, true);
        const QRect geometry = w->geometry();
        action(w, "actionClose")->trigger();
        return geometry;
    }

    void verifyArrangement(Widget *w, const QRect &geometry)
    {
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->dockWidgetArea(w->findChild<QDockWidget *>("dwLCD")), Qt::BottomDockWidgetArea);
        QVERIFY(w->findChild<QDockWidget *>("dwRecord")->isHidden());
        QCOMPARE(w->dockWidgetArea(w->findChild<QDockWidget *>("dwChart")), Qt::RightDockWidgetArea);
        QCOMPARE(w->toolBarArea(w->findChild<QToolBar *>("mainToolBar")), Qt::LeftToolBarArea);
    }

    static QStringList storedSetters()
    {
        return {"setSamplePoints(42)", "setInfinite(1)", "setSampleRate(250)", "setSkipRepeat(1)"};
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(resources);
        driver = loadedTestDriver();
        QVERIFY2(driver, "the test driver is not in the Lib folder beside the test");
        QVERIFY(QStandardPaths::isTestModeEnabled());
    }

    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        removePath(userFile());
        driver->setDeviceCount(1);
        driver->setOpenResult(true);
        driver->presetOptions(false, 500, 1000, false);
        driver->clearCalls();
    }

    void cleanup()
    {
        QStandardPaths::setTestModeEnabled(true);
        removePath(userFile());
        removePath(programFile());
    }

    // No file at the first start: the start-up geometry stays and nothing
    // reaches the driver; the first close writes all six elements.
    void firstStartAndClose()
    {
        auto w = makeWindow();
        QCOMPARE(w->size(), QSize(1000, 600));
        QCOMPARE(setterCalls(driver->calls()), QStringList());

        driver->clearCalls();
        const QByteArray geometry = w->saveGeometry();
        const QByteArray state = w->saveState(0);
        action(w.get(), "actionClose")->trigger();
        QCOMPARE(driver->calls(), QStringList({"close", "samplePoints", "infinite", "sampleRate", "skipRepeat"}));

        SavedSettings expected;
        expected.geometry = geometry;
        expected.state = state;
        expected.samplePoints = 1000;
        expected.sampleRate = 500;
        QCOMPARE(contents(userFile()), SettingsWriter::document(expected));
        QVERIFY(!QFile::exists(programFile()));
    }

    // Geometry, docks, tool bars and options survive a restart.
    void roundTrip()
    {
        QRect geometry;
        {
            auto w = makeWindow();
            geometry = arrangeAndClose(w.get());
        }
        ElementList stored;
        QCOMPARE(SettingsReader::readFile(userFile(), stored), SettingsStorage::LoadResult::Loaded);
        QCOMPARE(stored.calls, QStringList({"Geometry", "State", "SamplePoints(42)", "Infinite(1)", "SampleRate(250)",
                                            "SkipRepeat(1)"}));

        driver->presetOptions(false, 1, 2, false);
        driver->clearCalls();
        auto w = makeWindow();
        QCOMPARE(setterCalls(driver->calls()), storedSetters());
        verifyArrangement(w.get(), geometry);
    }

    // A portable copy keeps the file beside the program.
    void besideTheProgram()
    {
        QStandardPaths::setTestModeEnabled(false);
        removePath(programFile());
        QRect geometry;
        {
            auto w = makeWindow();
            geometry = arrangeAndClose(w.get());
        }
        const bool written = QFile::exists(programFile());
        driver->clearCalls();
        auto w = makeWindow();
        const QStringList setters = setterCalls(driver->calls());
        removePath(programFile());
        QVERIFY(written);
        QCOMPARE(setters, storedSetters());
        verifyArrangement(w.get(), geometry);
    }

    // Only the first show applies the file: un-minimising keeps the options
    // and the arrangement made since.
    void unminimisingKeepsChanges()
    {
        {
            auto w = makeWindow();
            arrangeAndClose(w.get());
        }
        auto w = makeWindow();
        QCOMPARE(setterCalls(driver->calls()), storedSetters());
        w->addDockWidget(Qt::RightDockWidgetArea, w->findChild<QDockWidget *>("dwLCD"));
        w->setGeometry(QRect(10, 10, 900, 640));
        const QRect geometry = w->geometry();
        driver->presetOptions(false, 9, 9, false);
        driver->clearCalls();

        w->showMinimized();
        w->showNormal();
        QVERIFY(w->isVisible() && !w->isMinimized());
        QCOMPARE(setterCalls(driver->calls()), QStringList());
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->dockWidgetArea(w->findChild<QDockWidget *>("dwLCD")), Qt::RightDockWidgetArea);
        // A hide and show is no first show either.
        w->hide();
        w->show();
        QCOMPARE(setterCalls(driver->calls()), QStringList());
        QCOMPARE(w->geometry(), geometry);
    }

    // Values the options dialog would not take are skipped: the driver
    // keeps its own.
    void valuesOutOfRangeAreSkipped()
    {
        QVERIFY(put(userFile(), "<options><SamplePoints>0</SamplePoints><Infinite>yes</Infinite>"
                                "<SampleRate>-5</SampleRate><SkipRepeat>1</SkipRepeat></options>"));
        auto w = makeWindow();
        QCOMPARE(setterCalls(driver->calls()), QStringList({"setSkipRepeat(1)"}));
    }

    // Blocks the toolkit rejects leave the window as it was; the options
    // around them still apply.
    void rejectedBlocks()
    {
        SavedSettings junk;
        junk.geometry = "not a geometry";
        junk.state = QByteArray(3, '\x7f');
        junk.samplePoints = 12;
        QVERIFY(put(userFile(), SettingsWriter::document(junk)));
        auto w = makeWindow();
        QCOMPARE(w->size(), QSize(1000, 600));
        QCOMPARE(w->dockWidgetArea(w->findChild<QDockWidget *>("dwLCD")), Qt::LeftDockWidgetArea);
        QCOMPARE(setterCalls(driver->calls()),
                 QStringList({"setSamplePoints(12)", "setInfinite(0)", "setSampleRate(0)", "setSkipRepeat(0)"}));
    }

    // A cut-short file applies what came before the fault.
    void cutShortFile()
    {
        QVERIFY(put(userFile(), "<?xml version=\"1.0\"?>\n<options>\n    <SampleRate>9</SampleRate>\n    <Infin"));
        auto w = makeWindow();
        QCOMPARE(setterCalls(driver->calls()), QStringList({"setSampleRate(9)"}));
    }

#ifdef Q_OS_UNIX
    // Something other than a regular file in the file's place, or a link to
    // one: nothing applied at start (nor waited for), and at close the
    // warning, the thing left as it was and the window closed all the same.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link to fifo";
        QTest::newRow("link to a folder") << "link to folder";
    }

    void notARegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fifo = kind == "fifo" ? userFile() : dir.filePath("pipe");
        const QString folder = kind == "folder" ? userFile() : dir.filePath("folder");
        QVERIFY(QDir().mkpath(QFileInfo(userFile()).absolutePath()));
        if (kind.contains("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(folder + "/kept"));
        if (kind.startsWith("link"))
            QVERIFY(QFile::link(kind.contains("fifo") ? fifo : folder, userFile()));

        auto w = makeWindow();
        QCOMPARE(w->size(), QSize(1000, 600));
        QCOMPARE(setterCalls(driver->calls()), QStringList());

        ModalWatcher watcher;
        action(w.get(), "actionClose")->trigger();
        QVERIFY(!w->isVisible());
        QCOMPARE(watcher.messages.size(), 1);
        const ModalWatcher::Message m = watcher.messages.first();
        QCOMPARE(m.title, QString());
        QCOMPARE(m.text, QStringLiteral("The settings could not be saved: %1 is not a regular file.").arg(userFile()));
        QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.parent, w.get());

        QCOMPARE(QFileInfo(userFile()).isSymLink(), kind.startsWith("link"));
        struct stat st;
        if (kind.contains("fifo")) {
            QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        } else {
            QVERIFY(QFileInfo(folder + "/kept").isDir());
        }
    }

    // No new file can be started where the file's link leads: the warning,
    // and the window closes all the same.
    void cannotOpen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString blocker = dir.filePath("blocker");
        QVERIFY(put(blocker, "kept"));
        QVERIFY(QDir().mkpath(QFileInfo(userFile()).absolutePath()));
        QVERIFY(QFile::link(blocker + "/options.xml", userFile()));
        auto w = makeWindow();
        ModalWatcher watcher;
        action(w.get(), "actionClose")->trigger();
        QVERIFY(!w->isVisible());
        QCOMPARE(watcher.messages.size(), 1);
        const ModalWatcher::Message m = watcher.messages.first();
        QCOMPARE(m.title, QString());
        QCOMPARE(m.text, QStringLiteral("Can not open file."));
        QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.parent, w.get());
        QCOMPARE(contents(blocker), QByteArray("kept"));
    }

    // A write that fails part way (a full disk; here a file size limit,
    // which binds root as well) keeps the earlier file whole and says so.
    void failedWriteKeepsTheOldFile()
    {
        SavedSettings old;
        old.samplePoints = 3;
        const QByteArray oldBytes = SettingsWriter::document(old);
        QVERIFY(put(userFile(), oldBytes));
        auto w = makeWindow();
        ModalWatcher watcher;

        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = oldBytes.size() + 16;
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        action(w.get(), "actionClose")->trigger();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!w->isVisible());
        QCOMPARE(watcher.messages.size(), 1);
        QCOMPARE(watcher.messages.first().text, QStringLiteral("Can not write file."));
        QCOMPARE(watcher.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(contents(userFile()), oldBytes);
        QCOMPARE(QDir(QFileInfo(userFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"options.xml"});
    }
#endif
};

QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
