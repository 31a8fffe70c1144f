// The bridge stops answering while readings are being recorded: the real
// polling session and bridge link, in a driver whose bridge chip is the
// in-memory fake, loaded by the window from its Lib folder. Every HID report
// fails from the moment the cable is "pulled"; nothing recorded may be lost,
// and Connect must work again once the bridge is back.

#include "chartline.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "ibridgefault.h"
#include "widget.h"
#include "windowprobe.h"

#include <QPluginLoader>
#include <QtTest>

class TestBridgeLoss : public QObject
{
    Q_OBJECT

private:
    QObject *driver = nullptr;
    IBridgeFault *bridge = nullptr;

private slots:
    void initTestCase()
    {
        QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/bridgefaultdriver.so"));
        driver = loader.instance();
        QVERIFY2(driver, qPrintable(loader.errorString()));
        bridge = qobject_cast<IBridgeFault *>(driver);
        QVERIFY(bridge);
    }

    void readErrorMidRecording()
    {
        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WindowProbe probe(&w);
        QSignalSpy closed(driver, SIGNAL(closed()));
        QSignalSpy messages(driver, SIGNAL(message(QString)));

        QVERIFY(probe.enabled(WindowProbe::Action::Connect));
        probe.trigger(WindowProbe::Action::Connect);
        QCOMPARE(probe.linkActions(), QString("0110"));
        probe.trigger(WindowProbe::Action::Start);
        QTRY_VERIFY_WITH_TIMEOUT(probe.rows(0) >= 8, 15000);

        bridge->unplug();
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 15000);
        QCoreApplication::processEvents();
        QCOMPARE(probe.linkActions(), QString("1000"));
        QVERIFY(!messages.isEmpty());

        const int before = probe.rows(0);
        QCOMPARE(before, bridge->readingsEmitted());
        QCOMPARE(probe.points(0), before);
        const QStringList recorded = probe.rowTexts(0);

        // While the bridge is gone Connect fails with the window's message
        // and changes nothing.
        {
            ModalWatcher watcher;
            probe.trigger(WindowProbe::Action::Connect);
            QCOMPARE(watcher.messages.size(), 1);
            QCOMPARE(watcher.messages.first().text, QString("Failed to open device."));
        }
        QCOMPARE(probe.linkActions(), QString("1000"));
        QCOMPARE(probe.rows(0), before);

        bridge->replug();
        QTRY_VERIFY(probe.enabled(WindowProbe::Action::Connect));
        probe.trigger(WindowProbe::Action::Connect);
        QCOMPARE(probe.linkActions(), QString("0110"));
        QTRY_VERIFY_WITH_TIMEOUT(probe.rows(0) >= before + 5, 15000);
        probe.trigger(WindowProbe::Action::Disconnect);
        QCOMPARE(closed.count(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(probe.linkActions(), QString("1000"));
        QCOMPARE(probe.rows(0), bridge->readingsEmitted());
        QCOMPARE(probe.points(0), probe.rows(0));
        QCOMPARE(probe.rowTexts(0).mid(0, before), recorded);
    }
};

QTEST_MAIN(TestBridgeLoss)
#include "tst_bridgeloss.moc"
