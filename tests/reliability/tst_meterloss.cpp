// The meter link dies while readings are being recorded: the real driver
// plugin, loaded by the window from its Lib folder, talks to the simulated
// meter over a pseudo-terminal, and the simulator is killed, stopped or hangs
// up. Nothing recorded may be lost, and Connect must work again. And Connect
// pressed while the link is open keeps the link and shows it open.

#include "chartline.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "imydmm.h"
#include "simulatorprocess.h"
#include "widget.h"
#include "windowprobe.h"

#include <QPluginLoader>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Counts the readings the driver hands out, in the driver's own thread.
class EmitCounter : public QObject
{
    Q_OBJECT
public:
    std::atomic<int> count { 0 };
public slots:
    void onDisplay(DmmData *) { ++count; }
};

// Runs a function when the signal it is connected to arrives.
class SignalHook : public QObject
{
    Q_OBJECT
public:
    explicit SignalHook(std::function<void()> f) : m_f(std::move(f)) {}
public slots:
    void fire() { m_f(); }
private:
    std::function<void()> m_f;
};

} // namespace

class TestMeterLoss : public QObject
{
    Q_OBJECT

private:
    QObject *driver = nullptr;

private slots:
    void initTestCase()
    {
        QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/k5206driver.so"));
        driver = loader.instance();
        QVERIFY2(driver, qPrintable(loader.errorString()));
        QVERIFY(qobject_cast<IMyDmm *>(driver));
    }

    void cleanup() { qunsetenv("K5206_SERIAL_PORT"); }

    void linkDiesMidRecording_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("simulator killed") << "kill";
        QTest::newRow("simulator stopped") << "terminate";
        QTest::newRow("meter hangs up") << "hangup";
    }

    void linkDiesMidRecording()
    {
        QFETCH(QString, fault);
        QStringList args { "--seed", "5", "--step-ms", "1000" };
        if (fault == "hangup")
            args << "--hangup-after" << "12";
        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        QVERIFY2(sim.start(args, &error), qPrintable(error));
        qputenv("K5206_SERIAL_PORT", sim.port().toLocal8Bit());

        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WindowProbe probe(&w);
        auto *options = qobject_cast<IMyDmm *>(driver);
        options->setInfinite(true);
        options->setSkipRepeat(false);
        options->setSampleRate(20);

        QStringList actionsOnClosed;
        EmitCounter emitted;
        QVERIFY(connect(driver, SIGNAL(display( DmmData *)), &emitted, SLOT(onDisplay(DmmData*)),
                        Qt::DirectConnection));
        QSignalSpy closed(driver, SIGNAL(closed()));
        // The actions as the window left them on closed(), before the
        // driver's device polling may report the port gone (which disables
        // Connect until the meter is back).
        SignalHook onClosed([&] { actionsOnClosed << probe.linkActions(); });
        QVERIFY(connect(driver, SIGNAL(closed()), &onClosed, SLOT(fire())));

        QTRY_VERIFY_WITH_TIMEOUT(probe.enabled(WindowProbe::Action::Connect), 5000);
        probe.trigger(WindowProbe::Action::Connect);
        QCOMPARE(probe.linkActions(), QString("0110"));
        probe.trigger(WindowProbe::Action::Start);
        QCOMPARE(probe.linkActions(), QString("0101"));

        QTRY_VERIFY_WITH_TIMEOUT(probe.rows(0) >= 6, 15000);
        if (fault == "kill")
            sim.process().kill();
        else if (fault == "terminate")
            sim.process().terminate();
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 15000);
        QCoreApplication::processEvents();

        // Connect alone is enabled, and nothing that arrived went missing.
        QCOMPARE(actionsOnClosed, QStringList { "1000" });
        const int before = probe.rows(0);
        QCOMPARE(before, emitted.count.load());
        if (fault == "hangup")
            QCOMPARE(before, 12); // every reply the meter sent
        QVERIFY(before >= 6);
        QCOMPARE(probe.points(0), before);
        const QStringList recorded = probe.rowTexts(0);
        QCOMPARE(probe.rows(1), 0);
        // The status bar says so, with the driver's reason, which names the port.
        const QString lost = probe.notice(WindowProbe::Notice::Link);
        QVERIFY2(lost.startsWith("The link to the meter was lost: ") && lost.contains(sim.port()), qPrintable(lost));

        // The meter comes back on a new port: Connect records on after the
        // rows kept from before.
        SimulatorProcess again(QStringLiteral(K5206_SIM_PATH));
        QVERIFY2(again.start({ "--seed", "6", "--step-ms", "1000" }, &error), qPrintable(error));
        qputenv("K5206_SERIAL_PORT", again.port().toLocal8Bit());
        QTRY_VERIFY_WITH_TIMEOUT(probe.enabled(WindowProbe::Action::Connect), 5000);
        probe.trigger(WindowProbe::Action::Connect);
        QCOMPARE(probe.linkActions(), QString("0110"));
        QTRY_VERIFY_WITH_TIMEOUT(probe.rows(0) >= before + 4, 15000);
        QCOMPARE(probe.notice(WindowProbe::Notice::Link), QString());
        probe.trigger(WindowProbe::Action::Disconnect);
        QCOMPARE(closed.count(), 2);
        QCOMPARE(actionsOnClosed, (QStringList { "1000", "1000" }));
        // Closed as asked: no loss to report.
        QCOMPARE(probe.notice(WindowProbe::Notice::Link), QString());

        // Readings sent just before the link closed are still on their way.
        QTRY_COMPARE(probe.rows(0), emitted.count.load());
        QCOMPARE(probe.points(0), probe.rows(0));
        QCOMPARE(probe.rowTexts(0).mid(0, before), recorded);
        disconnect(driver, nullptr, &emitted, nullptr);
    }

    // A second bridge plugged in while the link is open enables Connect (the
    // device count went up). Pressing it keeps the open link, and the
    // driver's opened() puts the actions back as for an open link.
    void connectWhileOpen()
    {
        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        QVERIFY2(sim.start({ "--seed", "7", "--step-ms", "1000" }, &error), qPrintable(error));
        qputenv("K5206_SERIAL_PORT", sim.port().toLocal8Bit());

        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WindowProbe probe(&w);
        qobject_cast<IMyDmm *>(driver)->setSampleRate(20);
        EmitCounter emitted;
        QVERIFY(connect(driver, SIGNAL(display( DmmData *)), &emitted, SLOT(onDisplay(DmmData*)),
                        Qt::DirectConnection));
        QSignalSpy opened(driver, SIGNAL(opened()));
        QSignalSpy closed(driver, SIGNAL(closed()));
        ModalWatcher watcher;

        QTRY_VERIFY_WITH_TIMEOUT(probe.enabled(WindowProbe::Action::Connect), 5000);
        probe.trigger(WindowProbe::Action::Connect);
        QCOMPARE(probe.linkActions(), QString("0110"));
        QTRY_VERIFY_WITH_TIMEOUT(emitted.count.load() >= 2, 15000);

        // The driver's device polling reports the second bridge.
        QVERIFY(QMetaObject::invokeMethod(driver, "usbRefreshed", Q_ARG(int, 2)));
        QCOMPARE(probe.linkActions(), QString("1110"));
        probe.trigger(WindowProbe::Action::Connect);
        QCOMPARE(probe.linkActions(), QString("0110"));
        QCOMPARE(opened.count(), 2);
        QCOMPARE(closed.count(), 0);
        QVERIFY(watcher.messages.isEmpty());

        // Still the one link: readings go on, and one Disconnect closes it.
        const int before = emitted.count.load();
        QTRY_VERIFY_WITH_TIMEOUT(emitted.count.load() >= before + 2, 15000);
        probe.trigger(WindowProbe::Action::Disconnect);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(probe.linkActions().left(2), QString("10"));
        disconnect(driver, nullptr, &emitted, nullptr);
        qobject_cast<IMyDmm *>(driver)->setSampleRate(500);
    }
};

QTEST_MAIN(TestMeterLoss)
#include "tst_meterloss.moc"
