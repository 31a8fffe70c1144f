#include "settingsreader.h"
#include "settingswriter.h"
#include "testfiles.h"
#include "windowfixture.h"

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

using TestFiles::contents;
using TestFiles::put;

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
    using Dock = WindowProbe::Dock;

    WindowFixture window;
    ITestControl *driver = nullptr;

    static QString userFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/options.xml");
    }

    static QString programFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/options.xml"); }

    Widget *makeWindow() { return window.open(); }
    void closeWindow() const { window.probe().trigger(WindowProbe::Action::Close); }

    // Rearranges a shown window and sets the driver's options, then closes
    // the window. Returns the geometry it had.
    QRect arrangeAndClose(Widget *w)
    {
        const WindowProbe probe(w);
        w->setGeometry(QRect(40, 50, 820, 540));
        w->addDockWidget(Qt::BottomDockWidgetArea, probe.dock(Dock::Display));
        probe.dock(Dock::Record)->hide();
        w->addToolBar(Qt::LeftToolBarArea, probe.bar(WindowProbe::Bar::Main));
        driver->presetOptions(true, 250, 42, true);
        const QRect geometry = w->geometry();
        probe.trigger(WindowProbe::Action::Close);
        return geometry;
    }

    void verifyArrangement(Widget *w, const QRect &geometry)
    {
        const WindowProbe probe(w);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->dockWidgetArea(probe.dock(Dock::Display)), Qt::BottomDockWidgetArea);
        QVERIFY(probe.dock(Dock::Record)->isHidden());
        QCOMPARE(w->dockWidgetArea(probe.dock(Dock::Chart)), Qt::RightDockWidgetArea);
        QCOMPARE(w->toolBarArea(probe.bar(WindowProbe::Bar::Main)), Qt::LeftToolBarArea);
    }

    // The one message the close showed: a warning with Ok, on the window.
    static void checkOneWarning(const ModalWatcher &watcher, const QString &text, QWidget *parent)
    {
        QCOMPARE(watcher.messages.size(), 1);
        const ModalWatcher::Message m = watcher.messages.first();
        QCOMPARE(m.title, QString());
        QCOMPARE(m.text, text);
        QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.parent, parent);
    }

    static QStringList storedSetters()
    {
        return {"setSamplePoints(42)", "setInfinite(1)", "setSampleRate(250)", "setSkipRepeat(1)"};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(window.load(), WindowFixture::noDriver);
        driver = window.driver;
        QVERIFY(QStandardPaths::isTestModeEnabled());
    }

    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        removePath(userFile());
        window.plugIn();
        driver->presetOptions(false, 500, 1000, false);
        driver->clearCalls();
    }

    void cleanup()
    {
        window.close();
        QStandardPaths::setTestModeEnabled(true);
        removePath(userFile());
        removePath(programFile());
    }

    // No file at the first start: the start-up geometry stays and nothing
    // reaches the driver; the first close writes all six elements.
    void firstStartAndClose()
    {
        Widget *w = makeWindow();
        QCOMPARE(w->size(), QSize(1000, 600));
        QCOMPARE(setterCalls(driver->calls()), QStringList());

        driver->clearCalls();
        const QByteArray geometry = w->saveGeometry();
        const QByteArray state = w->saveState(0);
        closeWindow();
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
        const QRect geometry = arrangeAndClose(makeWindow());
        window.close();
        ElementList stored;
        QCOMPARE(SettingsReader::readFile(userFile(), stored), SettingsStorage::LoadResult::Loaded);
        QCOMPARE(stored.calls, QStringList({"Geometry", "State", "SamplePoints(42)", "Infinite(1)", "SampleRate(250)",
                                            "SkipRepeat(1)"}));

        driver->presetOptions(false, 1, 2, false);
        driver->clearCalls();
        Widget *w = makeWindow();
        QCOMPARE(setterCalls(driver->calls()), storedSetters());
        verifyArrangement(w, geometry);
    }

    // A portable copy keeps the file beside the program.
    void besideTheProgram()
    {
        QStandardPaths::setTestModeEnabled(false);
        removePath(programFile());
        const QRect geometry = arrangeAndClose(makeWindow());
        window.close();
        const bool written = QFile::exists(programFile());
        driver->clearCalls();
        Widget *w = makeWindow();
        const QStringList setters = setterCalls(driver->calls());
        removePath(programFile());
        QVERIFY(written);
        QCOMPARE(setters, storedSetters());
        verifyArrangement(w, geometry);
    }

    // Only the first show applies the file: un-minimising keeps the options
    // and the arrangement made since.
    void unminimisingKeepsChanges()
    {
        arrangeAndClose(makeWindow());
        window.close();
        Widget *w = makeWindow();
        QCOMPARE(setterCalls(driver->calls()), storedSetters());
        w->addDockWidget(Qt::RightDockWidgetArea, window.probe().dock(Dock::Display));
        w->setGeometry(QRect(10, 10, 900, 640));
        const QRect geometry = w->geometry();
        driver->presetOptions(false, 9, 9, false);
        driver->clearCalls();

        w->showMinimized();
        w->showNormal();
        QVERIFY(w->isVisible() && !w->isMinimized());
        QCOMPARE(setterCalls(driver->calls()), QStringList());
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->dockWidgetArea(window.probe().dock(Dock::Display)), Qt::RightDockWidgetArea);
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
        makeWindow();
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
        Widget *w = makeWindow();
        QCOMPARE(w->size(), QSize(1000, 600));
        QCOMPARE(w->dockWidgetArea(window.probe().dock(Dock::Display)), Qt::LeftDockWidgetArea);
        QCOMPARE(setterCalls(driver->calls()),
                 QStringList({"setSamplePoints(12)", "setInfinite(0)", "setSampleRate(0)", "setSkipRepeat(0)"}));
    }

    // A cut-short file applies what came before the fault.
    void cutShortFile()
    {
        QVERIFY(put(userFile(), "<?xml version=\"1.0\"?>\n<options>\n    <SampleRate>9</SampleRate>\n    <Infin"));
        makeWindow();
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

        Widget *w = makeWindow();
        QCOMPARE(w->size(), QSize(1000, 600));
        QCOMPARE(setterCalls(driver->calls()), QStringList());

        ModalWatcher watcher;
        closeWindow();
        QVERIFY(!w->isVisible());
        checkOneWarning(
            watcher, QStringLiteral("The settings could not be saved: %1 is not a regular file.").arg(userFile()), w);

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
        Widget *w = makeWindow();
        ModalWatcher watcher;
        closeWindow();
        QVERIFY(!w->isVisible());
        checkOneWarning(watcher, QStringLiteral("Can not open file."), w);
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
        Widget *w = makeWindow();
        ModalWatcher watcher;

        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = oldBytes.size() + 16;
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        closeWindow();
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
