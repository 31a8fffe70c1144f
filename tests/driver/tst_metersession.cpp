// The polling session over the bridge link, with the simulated meter behind
// an in-memory bridge chip.

#include "bridgelink.h"
#include "dmmdata.h"
#include "fakebridge.h"
#include "metersession.h"
#include "metersimulator.h"

#include <QtTest>

#include <memory>

namespace {

// Forwards to a FakeBridge the test keeps hold of.
class ProxyDevice : public HidDevice
{
public:
    // The link owns the device it opens through a unique_ptr and may destroy it, while the bridge
    // has to survive for the test to inspect. This wrapper is the disposable part; the bridge must
    // outlive it.
    explicit ProxyDevice(FakeBridge &target) : m_target(target) {}
    int write(const std::uint8_t *d, std::size_t n) override { return m_target.write(d, n); }
    int read(std::uint8_t *d, std::size_t n, int t) override { return m_target.read(d, n, t); }
    int sendFeatureReport(const std::uint8_t *d, std::size_t n) override { return m_target.sendFeatureReport(d, n); }
    int getFeatureReport(std::uint8_t *d, std::size_t n) override { return m_target.getFeatureReport(d, n); }
    std::string errorText() const override { return m_target.errorText(); }

private:
    FakeBridge &m_target;
};

// Wires the whole chain for one test: the session polls through a BridgeLink, the link writes to
// the fake bridge, and the bridge passes the bytes to the simulator and queues its answer. Because
// session is declared after the bridge, backend, clock and rate it uses, it is destroyed before
// them.
struct Rig
{
    explicit Rig(const SimulatorConfig &config) : meter(config)
    {
        // The answer is queued before a hang-up takes effect, so bytes sent along with the hang-up
        // reach the bridge first.
        bridge.onTransmit = [this](const std::vector<std::uint8_t> &bytes) {
            const auto out = meter.receive(bytes.data(), bytes.size(), clock.elapsed());
            bridge.meterSends(out.bytes);
            if (out.hangUp)
                bridge.disconnected = true;
        };
        // The path must match the one given to BridgeLink below, as that is how the link finds
        // this entry. Each opening makes a new proxy for the same bridge.
        backend.entries.push_back({ "/dev/hidraw7", [this] { return std::make_unique<ProxyDevice>(bridge); } });
        // Has to run before the session exists, because the transmit handler reads the elapsed
        // time for the simulator.
        clock.start();
        session = std::make_unique<MeterSession>(
            [this]() -> Link * { return new BridgeLink(backend, "/dev/hidraw7"); }, sampleRate, nullptr);
        // Short times keep the tests quick. Several tests depend on the 400 ms silence notice, so
        // changing it means checking their stall and wait times as well.
        MeterSession::Timing timing;
        timing.replyTimeoutMs = 200;
        timing.silenceNoticeMs = 400;
        timing.housekeepingMs = 100;
        session->setTiming(timing);
        // The signal hands over a bare pointer and the vector takes ownership, so no other
        // receiver may delete the record.
        QObject::connect(session.get(), &MeterSession::reading, [this](DmmData *d) { readings.emplace_back(d); });
        QObject::connect(session.get(), &MeterSession::message, [this](const QString &m) { messages << m; });
        QObject::connect(session.get(), &MeterSession::linkLost, [this](const QString &m) { lost << m; });
    }

    bool messageContaining(const QString &text) const
    {
        for (const QString &m : messages)
            if (m.contains(text))
                return true;
        return false;
    }

    MeterSimulator meter;
    FakeBridge bridge;
    FakeHidBackend backend;
    QElapsedTimer clock;
    // Period between polls in milliseconds. It is atomic and shared with the session, which lets a
    // test change it during a run.
    std::atomic<int> sampleRate { 20 };
    std::unique_ptr<MeterSession> session;
    std::vector<std::unique_ptr<DmmData>> readings;
    QStringList messages;
    QStringList lost;
};

} // namespace

// Tests the session from outside, through its signals and the bridge's log. The waiting macros
// keep processing events until a condition holds or the time is up, so the conditions describe
// what must happen and the timeouts only limit a failing run.
class TestMeterSession : public QObject
{
    Q_OBJECT

private slots:
    // A second simulator with the same configuration and seed predicts the values. Meter time
    // advances 15 s per reading whatever the real polling rate, so reading 5 stands at 75 s and
    // must show a timer of 1:15.
    void readingsMatchTheMeter()
    {
        SimulatorConfig config;
        config.scenario = Scenario::Pi;
        config.testVoltage = 2500;
        config.seed = 11;
        config.stepMs = 15000;
        Rig rig(config);
        QString error;
        QVERIFY2(rig.session->start(error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readings.size() >= 6, 5000);
        // Stopping first completes the bridge log, whose last entry is checked at the end.
        rig.session->stop();

        const MeterSimulator model(config);
        for (std::size_t i = 0; i < 6; ++i) {
            const auto expected = model.insulationAt(i * 15.0, i);
            const DmmData &d = *rig.readings[i];
            QCOMPARE(d.valueText(), QString::fromStdString(expected.valueText));
            QCOMPARE(d.unitExponent(), int(expected.unitExponent));
            QCOMPARE(d.nominalVoltage(), 2500);
            QCOMPARE(d.outputVoltage(), int(expected.outputVoltage));
            QCOMPARE(d.timingInfo().first, true);
            QCOMPARE(d.timingInfo().second, (QVariantList { int(i * 15 / 60), int(i * 15 % 60) }));
            QCOMPARE(d.absorptionRatio(), int(expected.absorptionRatio));
        }
        // The absorption ratio shows from the first minute on.
        QCOMPARE(rig.readings[3]->absorptionRatio(), 0);
        QVERIFY(rig.readings[4]->absorptionRatio() > 100);
        QVERIFY(rig.bridge.forbiddenSeen.empty());
        QCOMPARE(rig.bridge.log.back(), std::string("set 41 00"));
    }

    void unpluggedBridgeEndsTheSession()
    {
        SimulatorConfig config;
        Rig rig(config);
        QString error;
        QVERIFY(rig.session->start(error));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readings.size() >= 2, 5000);
        rig.bridge.disconnected = true;
        QTRY_COMPARE_WITH_TIMEOUT(rig.lost.size(), 1, 5000);
        QVERIFY2(rig.lost.first().contains("unplugged"), qPrintable(rig.lost.first()));
        const std::size_t count = rig.readings.size();
        // Ten polling periods, long enough for a stray reading or a second loss notice to appear.
        QTest::qWait(200);
        QCOMPARE(rig.readings.size(), count);
        QCOMPARE(rig.lost.size(), 1);
        // Stopping a session that has already ended by itself must be allowed.
        rig.session->stop();
    }

    // Garbage and bad checksums come at different intervals, and eight readings are enough to meet
    // both several times. The voltage and kind of every reading are checked so that no damaged
    // frame passes as a reading.
    void lineNoiseIsReportedAndSurvived()
    {
        SimulatorConfig config;
        config.garbageEvery = 2;
        config.badCrcEvery = 3;
        Rig rig(config);
        QString error;
        QVERIFY(rig.session->start(error));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readings.size() >= 8, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.messageContaining("Skipped"), 2000);
        for (const auto &d : rig.readings) {
            QCOMPARE(d->nominalVoltage(), 1000);
            QCOMPARE(d->readingKind(), int(DmmData::Resistance));
        }
        QVERIFY(rig.lost.isEmpty());
    }

    void silenceIsReportedOnce()
    {
        SimulatorConfig config;
        config.stallAfter = 2;
        // Three times the silence notice, so a notice that repeated would be seen and the count of
        // one below would fail.
        config.stallMs = 1200;
        Rig rig(config);
        QString error;
        QVERIFY(rig.session->start(error));
        QTRY_VERIFY_WITH_TIMEOUT(rig.messageContaining("has not answered"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.messageContaining("answers again"), 5000);
        const std::size_t before = rig.readings.size();
        QTRY_VERIFY_WITH_TIMEOUT(rig.readings.size() > before + 2, 5000);
        QCOMPARE(rig.messages.filter("has not answered").size(), 1);
        QVERIFY(rig.lost.isEmpty());
    }

    void slowSamplingIsNoSilence()
    {
        SimulatorConfig config;
        Rig rig(config);
        rig.sampleRate = 3000;
        QString error;
        QVERIFY(rig.session->start(error));
        QTRY_COMPARE_WITH_TIMEOUT(rig.readings.size(), std::size_t(1), 5000);
        // The pause is deliberate: silence is to be judged by missing answers, not by the time
        // since the last reading.
        QTest::qWait(1000); // longer than the silence notice, shorter than the period
        QCOMPARE(rig.readings.size(), std::size_t(1));
        QVERIFY(!rig.messageContaining("has not answered"));

        // A shorter period applies at once, not after the long wait.
        rig.sampleRate = 20;
        // About 2000 ms of the old period are left here, so five readings within 1500 ms are
        // possible only if the wait is cut short.
        QTRY_VERIFY_WITH_TIMEOUT(rig.readings.size() >= 5, 1500);
    }

    void memoryUpload()
    {
        SimulatorConfig config;
        config.scenario = Scenario::Dump;
        config.records = 20;
        config.dumpAfter = 1;
        Rig rig(config);
        QString error;
        QVERIFY(rig.session->start(error));
        QTRY_VERIFY_WITH_TIMEOUT(rig.messageContaining("Received 20 of 20"), 5000);
        std::vector<const DmmData *> stored;
        // Live readings go on during the upload, so the stored ones are picked out by origin. The
        // pointers stay valid when the vector grows, since it moves only the owning pointers.
        for (const auto &d : rig.readings)
            if (d->origin() == DmmData::Stored)
                stored.push_back(d.get());
        QCOMPARE(stored.size(), std::size_t(20));
        const MeterSimulator model(config);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            // Slots count from 1 while the list counts from 0. Comparing driver data 1 with the
            // slot also proves that the records arrive in order.
            const auto expected = model.presetRecord(static_cast<std::uint16_t>(i + 1));
            QCOMPARE(stored[i]->valueText(), QString::fromStdString(expected.valueText));
            QCOMPARE(stored[i]->outputVoltage(), int(expected.outputVoltage));
            QCOMPARE(stored[i]->driverData(1).toInt(), int(i + 1));
        }
    }

    void bridgeWithoutAccessRights()
    {
        FakeHidBackend backend;
        // An entry without an opener is listed but cannot be opened, which is how the fake backend
        // plays a device without access rights.
        backend.entries.push_back({ "/dev/hidraw3", nullptr });
        std::atomic<int> rate { 500 };
        MeterSession session([&]() -> Link * { return new BridgeLink(backend, "/dev/hidraw3"); }, rate, nullptr);
        QString error;
        QVERIFY(!session.start(error));
        QVERIFY2(error.contains("Permission denied"), qPrintable(error));
        // Called twice on purpose: stopping after a failed start, and stopping again, must both be
        // harmless.
        session.stop();
        session.stop();
    }
};

// The waits and signals need an event loop, so a core application is created, but no display is
// required.
QTEST_GUILESS_MAIN(TestMeterSession)
#include "tst_metersession.moc"
