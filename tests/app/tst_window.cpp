#include "dmmdata.h"
#include "modalwatcher.h"
#include "readings.h"
#include "testdriver.h"
#include "widget.h"

#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QtTest>

#include <memory>

// The window shell: start-up, the meter link's actions and their states.
class TestWindow : public QObject
{
    Q_OBJECT

private:
    ITestControl *driver = nullptr;

    static QAction *action(QWidget *w, const char *name) { return w->findChild<QAction *>(QLatin1String(name)); }

    static QString states(QWidget *w)
    {
        QString s;
        for (const char *name : {"actionConnect", "actionDisconnect", "actionStart", "actionStop"})
            s += action(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    static QStringList actionNames(const QList<QAction *> &actions)
    {
        QStringList names;
        for (QAction *a : actions)
            names << (a->objectName().isEmpty() ? QStringLiteral("<widget>") : a->objectName());
        return names;
    }

    std::unique_ptr<Widget> makeWindow()
    {
        auto w = std::make_unique<Widget>();
        w->show();
        return w;
    }

    // The status bar's line about the link; empty while it is hidden.
    static QString linkLine(QWidget *w)
    {
        auto *label = w->findChild<QLabel *>("lblLinkState");
        return label->isVisible() ? label->text() : QString();
    }

    // Whether the reading on the display is drawn greyed: its darkest pixel,
    // inside the frame, is no longer near black.
    static bool greyedOut(QWidget *w)
    {
        auto *lcd = w->findChild<QLineEdit *>("edtLCD");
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
        Q_INIT_RESOURCE(resources);
        driver = loadedTestDriver();
        QVERIFY2(driver, "the test driver is not in the Lib folder beside the test");
    }

    void init()
    {
        driver->setDeviceCount(1);
        driver->setOpenResult(true);
        driver->presetOptions(false, 500, 1000, false);
        driver->clearCalls();
    }

    void startUp()
    {
        auto w = makeWindow();
        const QStringList calls = driver->calls();
        QVERIFY(calls.size() >= 2);
        QCOMPARE(calls.at(0), "setLibraryPath(" + QCoreApplication::applicationDirPath() + "/SLABHIDtoUART.dll)");
        QCOMPARE(calls.at(1), QStringLiteral("deviceCount"));
    }

    void form()
    {
        auto w = makeWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("K5206 v" K5206_PROJECT_VERSION " "));
        QCOMPARE(w->size(), QSize(1000, 600));
        QVERIFY(!w->centralWidget());
        QVERIFY(w->isDockNestingEnabled());
        QVERIFY(w->menuBar()->actions().isEmpty());
        QVERIFY(!w->windowIcon().isNull());

        auto *mainBar = w->findChild<QToolBar *>("mainToolBar");
        QCOMPARE(actionNames(mainBar->actions()),
                 QStringList({"actionConnect", "actionDisconnect", "actionOption", "<widget>", "actionManual",
                              "actionClose"}));
        QCOMPARE(mainBar->windowTitle(), QStringLiteral("Toolbar"));
        QCOMPARE(actionNames(w->findChild<QToolBar *>("tbChart")->actions()),
                 QStringList({"actionSaveImage", "actionDelete"}));
        QCOMPARE(actionNames(w->findChild<QToolBar *>("tbRecord")->actions()),
                 QStringList({"actionDelete", "actionExport", "actionRecordings", "actionReport"}));

        auto *lcd = w->findChild<QDockWidget *>("dwLCD");
        QCOMPARE(lcd->minimumSize(), QSize(430, 320));
        QCOMPARE(lcd->maximumSize(), QSize(430, 320));
        QCOMPARE(w->dockWidgetArea(lcd), Qt::LeftDockWidgetArea);
        QCOMPARE(w->dockWidgetArea(w->findChild<QDockWidget *>("dwRecord")), Qt::LeftDockWidgetArea);
        QCOMPARE(w->dockWidgetArea(w->findChild<QDockWidget *>("dwChart")), Qt::RightDockWidgetArea);

        QCOMPARE(w->findChild<QLabel *>("lblStoreNum")->text(), QStringLiteral("Store\n000/999"));
        QCOMPARE(w->findChild<QLabel *>("lblDatetime")->text(), QStringLiteral("2019-01-01\n00:00:00"));
        QCOMPARE(w->findChild<QLabel *>("lblVoltUnit")->text(), QStringLiteral("V"));
        for (const char *name : {"label123", "lblUnit", "lblTestTime", "lblAbsorptionRatio", "lblTestCurrent",
                                 "lblH1", "lblH2", "lblH3", "lblH4", "lblH5", "label_2"})
            QVERIFY2(w->findChild<QLabel *>(name)->text().isEmpty(), name);
        for (const char *name : {"stackedWgtDisplay", "stackedWgtTable", "stackedWgtChart"})
            QCOMPARE(w->findChild<QStackedWidget *>(name)->currentIndex(), 0);

        QCOMPARE(action(w.get(), "actionDisconnect")->text(), QStringLiteral("&Disconnect"));
        QCOMPARE(action(w.get(), "actionExport")->toolTip(), QStringLiteral("Export the records to a file"));
        QCOMPARE(action(w.get(), "actionDisconnect")->toolTip(), QStringLiteral("Disconnect"));
        QVERIFY(action(w.get(), "actionChart")->isCheckable());
        QVERIFY(!action(w.get(), "actionConnect")->icon().isNull());
    }

    // Enabled states of Connect, Disconnect, Start and Stop as the link
    // opens and closes and devices come and go.
    void linkStates()
    {
        auto w = makeWindow();
        QCOMPARE(states(w.get()), QStringLiteral("1011"));
        driver->emitUsbRefreshed(0);
        QCOMPARE(states(w.get()), QStringLiteral("0011"));
        driver->emitUsbRefreshed(2);
        QCOMPARE(states(w.get()), QStringLiteral("1011"));

        action(w.get(), "actionConnect")->trigger();
        QVERIFY(driver->calls().contains("open"));
        QCOMPARE(states(w.get()), QStringLiteral("0110"));

        // A device plugged in while the link is open enables Connect again.
        driver->emitUsbRefreshed(1);
        QCOMPARE(states(w.get()), QStringLiteral("1110"));
        driver->emitOpened();
        QCOMPARE(states(w.get()), QStringLiteral("0110"));

        driver->clearCalls();
        action(w.get(), "actionDisconnect")->trigger();
        QCOMPARE(driver->calls().first(), QStringLiteral("close"));
        QCOMPARE(states(w.get()), QStringLiteral("1000"));
    }

    void noDeviceAtStart()
    {
        driver->setDeviceCount(0);
        auto w = makeWindow();
        QCOMPARE(states(w.get()), QStringLiteral("0011"));
        driver->emitUsbRefreshed(1);
        QVERIFY(action(w.get(), "actionConnect")->isEnabled());
    }

    void openFailureIsReported()
    {
        auto w = makeWindow();
        driver->setOpenResult(false);
        ModalWatcher watcher;
        action(w.get(), "actionConnect")->trigger();
        QCOMPARE(watcher.messages.size(), 1);
        const ModalWatcher::Message m = watcher.messages.first();
        QCOMPARE(m.text, QStringLiteral("Failed to open device."));
        QVERIFY(m.title.isEmpty());
        QCOMPARE(m.icon, QMessageBox::Critical);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.parent, w.get());
        QCOMPARE(states(w.get()), QStringLiteral("1011"));
    }

    // Closing with the link open closes it before the settings are written
    // (which reads the options back from the driver).
    void closeClosesTheLinkFirst()
    {
        auto w = makeWindow();
        action(w.get(), "actionConnect")->trigger();
        driver->clearCalls();
        action(w.get(), "actionClose")->trigger();
        QVERIFY(!w->isVisible());
        const QStringList calls = driver->calls();
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.first(), QStringLiteral("close"));
        driver->clearCalls();
        w.reset();
        QCOMPARE(driver->calls(), QStringList({"close"}));
    }

    // A reading emitted from a driver thread is handled in the GUI thread:
    // the pages turn to the voltage side.
    void readingFromWorkerThread()
    {
        auto w = makeWindow();
        auto *d = new DmmData;
        d->setReadingKind(1);
        d->setValueText("230.1");
        d->setIsDc(false);
        d->setTimeStamp(QDateTime::currentDateTime());
        driver->emitDisplayFromThreads({d}, 1);
        auto *pages = w->findChild<QStackedWidget *>("stackedWgtDisplay");
        QTRY_COMPARE(pages->currentIndex(), 1);
    }

    // The driver's messages show in the status bar, the newest in place of
    // the one before, each for at least 10 s.
    void driverMessagesInTheStatusBar()
    {
        auto w = makeWindow();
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
        auto w = makeWindow();
        action(w.get(), "actionConnect")->trigger();
        sendReading(QStringLiteral("12.5"));
        QVERIFY(!greyedOut(w.get()));
        QCOMPARE(linkLine(w.get()), QString());

        for (const QString &m : messages)
            driver->emitMessage(m);
        driver->emitClosed();
        QCOMPARE(states(w.get()), QStringLiteral("1000"));
        QCOMPARE(linkLine(w.get()), line);
        QVERIFY(greyedOut(w.get()));
        // The reason is not said twice.
        if (!messages.isEmpty())
            QCOMPARE(w->statusBar()->currentMessage(), QString());
        QCOMPARE(w->findChild<QLineEdit *>("edtLCD")->text(), QStringLiteral("12.5"));

        // Connected again, the old values stay grey until a reading comes.
        action(w.get(), "actionConnect")->trigger();
        QCOMPARE(linkLine(w.get()), QString());
        QVERIFY(greyedOut(w.get()));
        sendReading(QStringLiteral("13.0"));
        QVERIFY(!greyedOut(w.get()));
    }

    // Disconnect closes the link as asked: nothing is reported lost.
    void disconnectIsNoLoss()
    {
        auto w = makeWindow();
        action(w.get(), "actionConnect")->trigger();
        sendReading(QStringLiteral("12.5"));
        driver->emitMessage(QStringLiteral("The meter answers again."));
        action(w.get(), "actionDisconnect")->trigger();
        QCOMPARE(states(w.get()), QStringLiteral("1000"));
        QCOMPARE(linkLine(w.get()), QString());
        QVERIFY(!greyedOut(w.get()));
    }

    // Connected, but no reading for max(3 x sample rate, 2 s): the display
    // greys and the status bar says why, until the next reading.
    void silentMeterGreysTheDisplay()
    {
        driver->presetOptions(false, 800, 1000, false);
        auto w = makeWindow();
        driver->presetOptions(false, 800, 1000, false);
        action(w.get(), "actionConnect")->trigger();
        sendReading(QStringLiteral("12.5"));
        QVERIFY(!greyedOut(w.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!linkLine(w.get()).isEmpty(), 30000);
        QCOMPARE(linkLine(w.get()), QStringLiteral("No reading from the meter for 2.4 s: the display is not live."));
        QVERIFY(greyedOut(w.get()));
        sendReading(QStringLiteral("12.6"));
        QCOMPARE(linkLine(w.get()), QString());
        QVERIFY(!greyedOut(w.get()));
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
