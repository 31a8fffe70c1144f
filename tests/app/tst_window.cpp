#include "dmmdata.h"
#include "readings.h"
#include "windowfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QtTest>

Q_DECLARE_METATYPE(WindowProbe::Action)

// The window shell: start-up, the meter link's actions and their states.
class TestWindow : public QObject
{
    Q_OBJECT

private:
    using Action = WindowProbe::Action;
    using Bar = WindowProbe::Bar;
    using Dock = WindowProbe::Dock;

    WindowFixture window;
    ITestControl *driver = nullptr;

    WindowProbe probe() const { return window.probe(); }
    QAction *action(Action a) const { return probe().action(a); }
    void trigger(Action a) const { probe().trigger(a); }
    QString states() const { return probe().linkActions(); }
    static QStringList names(std::initializer_list<Action> actions)
    {
        QStringList out;
        for (Action a : actions)
            out << WindowProbe::name(a);
        return out;
    }

    Widget *makeWindow() { return window.open(); }

    // The status bar's line about the link; empty while it is hidden.
    QString linkLine() const { return probe().notice(WindowProbe::Notice::Link); }

    // Whether the reading on the display is drawn greyed: its darkest pixel,
    // inside the frame, is no longer near black.
    bool greyedOut() const
    {
        QWidget *lcd = probe().field(WindowProbe::Text::Value);
        const QImage img = lcd->grab().toImage();
        const QRect inner = img.rect().adjusted(6, 6, -6, -6);
        int darkest = 255;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                darkest = qMin(darkest, qGray(img.pixel(x, y)));
        return darkest > 100;
    }

    void sendReading(const QString &text) { driver->emitDisplay(Readings::liveResistance(text)); }

private slots:
    void initTestCase()
    {
        QVERIFY2(window.load(), WindowFixture::noDriver);
        driver = window.driver;
    }

    void init()
    {
        window.plugIn();
        driver->presetOptions(false, 500, 1000, false);
        driver->clearCalls();
    }

    void cleanup() { window.close(); }

    void startUp()
    {
        makeWindow();
        const QStringList calls = driver->calls();
        QVERIFY(calls.size() >= 2);
        QCOMPARE(calls.at(0), "setLibraryPath(" + QCoreApplication::applicationDirPath() + "/SLABHIDtoUART.dll)");
        QCOMPARE(calls.at(1), QStringLiteral("deviceCount"));
    }

    void form()
    {
        Widget *w = makeWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("K5206 v" K5206_PROJECT_VERSION " "));
        QCOMPARE(w->size(), QSize(1000, 600));
        QVERIFY(!w->centralWidget());
        QVERIFY(w->isDockNestingEnabled());
        QVERIFY(w->menuBar()->actions().isEmpty());
        QVERIFY(!w->windowIcon().isNull());

        const WindowProbe p = probe();
        QCOMPARE(p.barContents(Bar::Main),
                 names({Action::Connect, Action::Disconnect, Action::Option}) + QStringList("<widget>")
                     + names({Action::Manual, Action::Close}));
        QCOMPARE(p.bar(Bar::Main)->windowTitle(), QStringLiteral("Toolbar"));
        QCOMPARE(p.barContents(Bar::Chart), names({Action::SaveImage, Action::Delete}));
        QCOMPARE(p.barContents(Bar::Record),
                 names({Action::Delete, Action::Export, Action::Recordings, Action::Report}));

        QDockWidget *lcd = p.dock(Dock::Display);
        QCOMPARE(lcd->minimumSize(), QSize(430, 320));
        QCOMPARE(lcd->maximumSize(), QSize(430, 320));
        QCOMPARE(w->dockWidgetArea(lcd), Qt::LeftDockWidgetArea);
        QCOMPARE(w->dockWidgetArea(p.dock(Dock::Record)), Qt::LeftDockWidgetArea);
        QCOMPARE(w->dockWidgetArea(p.dock(Dock::Chart)), Qt::RightDockWidgetArea);

        using Text = WindowProbe::Text;
        QCOMPARE(p.text(Text::Memory), QStringLiteral("Store\n000/999"));
        QCOMPARE(p.text(Text::MeterTime), QStringLiteral("2019-01-01\n00:00:00"));
        QCOMPARE(p.text(Text::VoltUnit), QStringLiteral("V"));
        for (Text empty : {Text::Unit, Text::TestCurrent, Text::SetVoltage, Text::OutputVoltage})
            QVERIFY(p.text(empty).isEmpty());
        for (QLabel *blank : p.blankLabels())
            QVERIFY2(blank->text().isEmpty(), qPrintable(blank->objectName()));
        using Stack = WindowProbe::Stack;
        for (Stack stack : {Stack::Display, Stack::Table, Stack::Chart})
            QCOMPARE(p.page(stack), 0);

        QCOMPARE(action(Action::Disconnect)->text(), QStringLiteral("&Disconnect"));
        // The tool tips with their keys: see actionKeys.
        QVERIFY(action(Action::Chart)->isCheckable());
        QVERIFY(!action(Action::Connect)->icon().isNull());
    }

    // Enabled states of Connect, Disconnect, Start and Stop as the link
    // opens and closes and devices come and go.
    void linkStates()
    {
        makeWindow();
        QCOMPARE(states(), QStringLiteral("1011"));
        driver->emitUsbRefreshed(0);
        QCOMPARE(states(), QStringLiteral("0011"));
        driver->emitUsbRefreshed(2);
        QCOMPARE(states(), QStringLiteral("1011"));

        trigger(Action::Connect);
        QVERIFY(driver->calls().contains("open"));
        QCOMPARE(states(), QStringLiteral("0110"));

        // A device plugged in while the link is open enables Connect again.
        driver->emitUsbRefreshed(1);
        QCOMPARE(states(), QStringLiteral("1110"));
        driver->emitOpened();
        QCOMPARE(states(), QStringLiteral("0110"));

        driver->clearCalls();
        trigger(Action::Disconnect);
        QCOMPARE(driver->calls().first(), QStringLiteral("close"));
        QCOMPARE(states(), QStringLiteral("1000"));
    }

    // Each tool-bar action's keys, named after its tool tip.
    void actionKeys_data()
    {
        QTest::addColumn<Action>("which");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("Manual") << Action::Manual << "F1" << "Manual (F1)";
        QTest::newRow("Close") << Action::Close << "Ctrl+Q" << "Close (Ctrl+Q)";
        QTest::newRow("Export") << Action::Export << "Ctrl+E" << "Export the records to a file (Ctrl+E)";
        QTest::newRow("Save picture") << Action::SaveImage << "Ctrl+S" << "Save (Ctrl+S)";
        QTest::newRow("Recordings") << Action::Recordings << "Ctrl+R"
                                    << "Name, open, export or remove the recordings kept on the disk (Ctrl+R)";
        QTest::newRow("Report") << Action::Report << "Ctrl+P"
                                << "Write a test report of the table on show as a PDF file (Ctrl+P)";
        QTest::newRow("Options") << Action::Option << "Ctrl+," << "Options (Ctrl+,)";
        QTest::newRow("Connect") << Action::Connect << "Ctrl+K" << "Connect (Ctrl+K)";
        QTest::newRow("Disconnect") << Action::Disconnect << "Ctrl+Shift+K" << "Disconnect (Ctrl+Shift+K)";
        QTest::newRow("Delete") << Action::Delete << "Del" << "Delete (Del)";
    }

    void actionKeys()
    {
        QFETCH(Action, which);
        QFETCH(QString, keys);
        QFETCH(QString, toolTip);
        makeWindow();
        QCOMPARE(action(which)->shortcut().toString(QKeySequence::PortableText), keys);
        QCOMPARE(action(which)->toolTip(), toolTip);
    }

    // The keys work in the main window and in a dock floating as a window
    // of its own, whichever tool bar shows the action.
    void keysFromEveryWindow()
    {
        Widget *w = makeWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(driver->calls().contains("open"));
        driver->emitOpened();

        QDockWidget *dock = probe().dock(Dock::Record);
        dock->setFloating(true);
        dock->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dock));
        driver->clearCalls();
        QTest::keyClick(dock, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(driver->calls().value(0), QStringLiteral("close"));
    }

    // The platform here has no program to show the manual: Manual says so
    // in the status bar, with the file's place.
    void manualNotOpened()
    {
        Widget *w = makeWindow();
        trigger(Action::Manual);
        const QString text = w->statusBar()->currentMessage();
        QVERIFY2(text.contains(QStringLiteral("/Software User Manual.pdf")), qPrintable(text));
    }

    // Without a meter Connect is greyed and the status bar says how to
    // attach one, until one comes; it says so again when the last one goes.
    void noDeviceAtStart()
    {
        driver->setDeviceCount(0);
        makeWindow();
        QCOMPARE(states(), QStringLiteral("0011"));
        const QString hint = probe().notice(WindowProbe::Notice::NoMeter);
        QVERIFY2(hint.startsWith(QStringLiteral("No meter found: attach the K5206")), qPrintable(hint));
        QVERIFY(hint.contains(QStringLiteral("k5206-demo")));
        driver->emitUsbRefreshed(1);
        QVERIFY(probe().enabled(Action::Connect));
        QCOMPARE(probe().notice(WindowProbe::Notice::NoMeter), QString());
        driver->emitUsbRefreshed(0);
        QCOMPARE(probe().notice(WindowProbe::Notice::NoMeter), hint);
    }

    void openFailureIsReported()
    {
        Widget *w = makeWindow();
        driver->setOpenResult(false);
        ModalWatcher watcher;
        trigger(Action::Connect);
        QCOMPARE(watcher.messages.size(), 1);
        const ModalWatcher::Message m = watcher.messages.first();
        QCOMPARE(m.text, QStringLiteral("Failed to open device."));
        QVERIFY(m.title.isEmpty());
        QCOMPARE(m.icon, QMessageBox::Critical);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.parent, w);
        QCOMPARE(states(), QStringLiteral("1011"));
    }

    // Closing with the link open closes it before the settings are written
    // (which reads the options back from the driver).
    void closeClosesTheLinkFirst()
    {
        Widget *w = makeWindow();
        trigger(Action::Connect);
        driver->clearCalls();
        trigger(Action::Close);
        QVERIFY(!w->isVisible());
        const QStringList calls = driver->calls();
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.first(), QStringLiteral("close"));
        driver->clearCalls();
        window.close();
        QCOMPARE(driver->calls(), QStringList({"close"}));
    }

    // A reading emitted from a driver thread is handled in the GUI thread:
    // the pages turn to the voltage side.
    void readingFromWorkerThread()
    {
        makeWindow();
        auto *d = new DmmData;
        d->setReadingKind(DmmData::Voltage);
        d->setValueText("230.1");
        d->setIsDc(false);
        d->setTimeStamp(QDateTime::currentDateTime());
        driver->emitDisplayFromThreads({d}, 1);
        QTRY_COMPARE(probe().page(WindowProbe::Stack::Display), 1);
    }

    // The driver's messages show in the status bar, the newest in place of
    // the one before, each for at least 10 s.
    void driverMessagesInTheStatusBar()
    {
        Widget *w = makeWindow();
        driver->emitMessage(QStringLiteral("Skipped 3 bytes of line noise or damaged frames."));
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Skipped 3 bytes of line noise or damaged frames."));
        driver->emitMessage(QStringLiteral("The meter has not answered for 5 s."));
        QElapsedTimer since;
        since.start();
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("The meter has not answered for 5 s."));
        // Counted from after the message came, so a slow machine can only
        // shorten what is measured.
        while (since.elapsed() < 10000)
            QTest::qWait(250);
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("The meter has not answered for 5 s."));
        // A message with the characters of a format string is shown as sent.
        driver->emitMessage(QStringLiteral("%1 %2 <b>"));
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("%1 %2 <b>"));
    }

    // A link that closes without Disconnect: the status bar says so with the
    // driver's reason, and the display greys until the next reading.
    void linkLost_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("line");
        QTest::newRow("cable pulled")
            << QStringList{"The USB bridge was unplugged or stopped answering (read failed)."}
            << "The link to the meter was lost: The USB bridge was unplugged or stopped answering (read failed).";
        QTest::newRow("the last message is the reason")
            << QStringList{"The meter has not answered for 5 s.", "The serial port /dev/ttyUSB0 went away (gone)."}
            << "The link to the meter was lost: The serial port /dev/ttyUSB0 went away (gone).";
        QTest::newRow("no reason given") << QStringList()
                                         << "The link to the meter was lost: the display shows the last values "
                                            "received.";
    }

    void linkLost()
    {
        QFETCH(QStringList, messages);
        QFETCH(QString, line);
        Widget *w = makeWindow();
        trigger(Action::Connect);
        sendReading(QStringLiteral("12.5"));
        QVERIFY(!greyedOut());
        QCOMPARE(linkLine(), QString());

        for (const QString &m : messages)
            driver->emitMessage(m);
        driver->emitClosed();
        QCOMPARE(states(), QStringLiteral("1000"));
        QCOMPARE(linkLine(), line);
        QVERIFY(greyedOut());
        // The reason is not said twice.
        if (!messages.isEmpty())
            QCOMPARE(w->statusBar()->currentMessage(), QString());
        QCOMPARE(probe().text(WindowProbe::Text::Value), QStringLiteral("12.5"));

        // Connected again, the old values stay grey until a reading comes.
        trigger(Action::Connect);
        QCOMPARE(linkLine(), QString());
        QVERIFY(greyedOut());
        sendReading(QStringLiteral("13.0"));
        QVERIFY(!greyedOut());
    }

    // Disconnect closes the link as asked: nothing is reported lost.
    void disconnectIsNoLoss()
    {
        makeWindow();
        trigger(Action::Connect);
        sendReading(QStringLiteral("12.5"));
        driver->emitMessage(QStringLiteral("The meter answers again."));
        trigger(Action::Disconnect);
        QCOMPARE(states(), QStringLiteral("1000"));
        QCOMPARE(linkLine(), QString());
        QVERIFY(!greyedOut());
    }

    // Connected, but no reading for max(3 x sample rate, 2 s): the display
    // greys and the status bar says why, until the next reading.
    void silentMeterGreysTheDisplay()
    {
        driver->presetOptions(false, 800, 1000, false);
        makeWindow();
        driver->presetOptions(false, 800, 1000, false);
        trigger(Action::Connect);
        sendReading(QStringLiteral("12.5"));
        QVERIFY(!greyedOut());
        QTRY_VERIFY_WITH_TIMEOUT(!linkLine().isEmpty(), 30000);
        QCOMPARE(linkLine(), QStringLiteral("No reading from the meter for 2.4 s: the display is not live."));
        QVERIFY(greyedOut());
        sendReading(QStringLiteral("12.6"));
        QCOMPARE(linkLine(), QString());
        QVERIFY(!greyedOut());
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
