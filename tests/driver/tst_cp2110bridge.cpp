// The bridge transport against an in-memory bridge chip.

#include "cp2110bridge.h"
#include "fakebridge.h"

#include <QtTest>

#include <numeric>

// Lets addColumn() and QFETCH carry byte vectors inside a QVariant. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

// Steps of 7 modulo 256 repeat only after 256 bytes, so lost, doubled or swapped reports change
// the result. Index 36 gives 255 and index 37 wraps to 6.
std::vector<std::uint8_t> sequence(std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return v;
}

bool openBridge(FakeBridge &, Cp2110Bridge &bridge, std::string &error)
{
    Cp2110Bridge::UartConfig config;
    return bridge.open(config, error);
}

} // namespace

// Checks the transport from both sides: what it returns to its caller, and what the fake logged or
// received. The test functions build their own objects, so none depends on another having run.
class TestCp2110Bridge : public QObject
{
    Q_OBJECT

private slots:
    void openSequenceIsByteExact()
    {
        FakeBridge fake;
        Cp2110Bridge bridge(fake);
        std::string error;
        QVERIFY2(openBridge(fake, bridge, error), error.c_str());
        // The part is identified before anything is changed, the configuration is set before the
        // UART is enabled, and the purge follows the enable. The last two gets read the settings
        // back, since a successful set does not prove that the chip took it.
        const std::vector<std::string> expected = {
            "get 46",
            "set 50 00 00 25 80 00 00 03 00",
            "set 41 01",
            "set 43 03",
            "get 50",
            "get 41",
        };
        QCOMPARE(fake.log, expected);
        QVERIFY(fake.uartEnabled);
        QCOMPARE(fake.config, (std::vector<std::uint8_t> { 0x50, 0x00, 0x00, 0x25, 0x80, 0x00, 0x00, 0x03, 0x00 }));
        QCOMPARE(bridge.version(), 1);

        bridge.close();
        QCOMPARE(fake.log.back(), std::string("set 41 00"));
        QVERIFY(!fake.uartEnabled);
        QVERIFY(fake.forbiddenSeen.empty());
    }

    // 19200 is 0x4B00, which fills bytes 1 to 4 as 00 00 4B 00.
    void configReportBytes()
    {
        Cp2110Bridge::UartConfig c;
        c.baudRate = 19200;
        QCOMPARE(Cp2110Bridge::configReport(c),
                 (std::vector<std::uint8_t> { 0x50, 0x00, 0x00, 0x4B, 0x00, 0x00, 0x00, 0x03, 0x00 }));
    }

    // In the second and third rows the fake reports success for the set and drops it, so only the
    // read-back during open can find the fault.
    void openFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("other part") << 0 << "not the expected bridge";
        QTest::newRow("configuration not taken") << 1 << "configuration";
        QTest::newRow("enable not taken") << 2 << "enable";
        QTest::newRow("unplugged") << 3 << "disconnected";
    }

    void openFailures()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        FakeBridge fake;
        // The knob is turned before open() runs, because the whole open sequence has to meet the
        // fault.
        switch (fault) {
        case 0: fake.partNumber = 0x0B; break;
        case 1: fake.ignoreConfig = true; break;
        case 2: fake.ignoreEnable = true; break;
        case 3: fake.disconnected = true; break;
        }
        Cp2110Bridge bridge(fake);
        std::string error;
        QVERIFY(!openBridge(fake, bridge, error));
        QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
    }

    void forbiddenReportsRefused()
    {
        FakeBridge fake;
        Cp2110Bridge bridge(fake);
        // The same nine IDs that the fake records in forbiddenSeen: 0x40, 0x47 and 0x60 to 0x66.
        std::vector<std::uint8_t> ids = { 0x40, 0x47 };
        for (std::uint8_t id = 0x60; id <= 0x66; ++id)
            ids.push_back(id);
        for (std::uint8_t id : ids) {
            QVERIFY(Cp2110Bridge::isForbiddenFeature(id));
            const std::uint8_t report[] = { id, 0x01, 0x02 };
            std::string error;
            QVERIFY(!bridge.setFeature(report, sizeof report, error));
            QVERIFY(QString::fromStdString(error).contains("refused"));
        }
        // The fake logs a feature report before it looks at the ID, so an empty log shows that the
        // refusal came before the device was reached.
        QVERIFY(fake.log.empty());
        // These are the reports the transport itself sends when it opens, so the filter must let
        // them pass.
        for (std::uint8_t id : { 0x41, 0x43, 0x50 })
            QVERIFY(!Cp2110Bridge::isForbiddenFeature(id));

        // The chip stalls a Get it does not know; the transport says so.
        std::uint8_t buffer[64];
        std::string error;
        QCOMPARE(bridge.getFeature(0x47, buffer, error), -1);
        QVERIFY(!error.empty());
    }

    // A report carries at most 63 bytes: 64 bytes need reports of 63 and 1, and 1032 bytes are 16
    // full reports plus one of 24. An empty write sends no report at all.
    void writeSplitsIntoReports_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("reports");
        QTest::newRow("nothing") << 0 << 0;
        QTest::newRow("one byte") << 1 << 1;
        QTest::newRow("one full report") << 63 << 1;
        QTest::newRow("one more") << 64 << 2;
        QTest::newRow("a long frame") << 1032 << 17;
    }

    void writeSplitsIntoReports()
    {
        QFETCH(int, size);
        QFETCH(int, reports);
        FakeBridge fake;
        Cp2110Bridge bridge(fake);
        std::string error;
        QVERIFY(openBridge(fake, bridge, error));
        // Drops the entries of the open sequence, so that each one left stands for a data report.
        fake.log.clear();
        const std::vector<std::uint8_t> data = sequence(std::size_t(size));
        QVERIFY(bridge.write(data.data(), data.size(), error));
        QCOMPARE(fake.transmitted, data);
        QCOMPARE(int(fake.log.size()), reports);
        for (std::size_t i = 0; i < fake.log.size(); ++i) {
            const int expected = std::min(63, size - int(i) * 63);
            QCOMPARE(fake.log[i], "write " + std::to_string(expected));
        }
    }

    void readReassembles_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("padded");
        QTest::addColumn<int>("timeouts");
        // The sizes sit at the edges: one byte, one full report, one byte more than that, and one
        // byte less than the 480-byte FIFO.
        for (int size : { 1, 63, 64, 479 }) {
            for (bool padded : { false, true }) {
                QTest::addRow("%d bytes, %s", size, padded ? "padded" : "exact") << size << padded << 0;
            }
        }
        // Three device reads return 0 while 200 bytes wait; this must count neither as an error
        // nor as the end of the data.
        QTest::newRow("after timeouts") << 200 << false << 3;
    }

    void readReassembles()
    {
        QFETCH(int, size);
        QFETCH(bool, padded);
        QFETCH(int, timeouts);
        // Each seed cuts the same data into different report lengths, so twenty seeds try twenty
        // splits for every row.
        for (unsigned seed = 1; seed <= 20; ++seed) {
            FakeBridge fake(seed);
            fake.padReads = padded;
            Cp2110Bridge bridge(fake);
            std::string error;
            QVERIFY(openBridge(fake, bridge, error));
            const std::vector<std::uint8_t> data = sequence(std::size_t(size));
            fake.meterSends(data);
            fake.timeoutsToInject = timeouts;
            std::vector<std::uint8_t> got;
            // One read may deliver only part of the data, so the loop gathers until all has come.
            // The limit of 100 rounds turns a stalled transport into a failed comparison instead
            // of an endless loop.
            for (int round = 0; round < 100 && got.size() < data.size(); ++round)
                QVERIFY(bridge.read(got, 0, error) >= 0);
            QCOMPARE(got, data);
            // Padding behind the counted bytes is normal and must not be taken for a malformed
            // report.
            QCOMPARE(bridge.malformedReports(), std::uint64_t(0));
        }
    }

    void purgeOnOpenDropsStaleBytes()
    {
        FakeBridge fake;
        // Imitates a bridge left running with unread bytes. The three bytes go straight into the
        // FIFO, where the purge during open has to remove them.
        fake.uartEnabled = true;
        fake.meterSends({ 1, 2, 3 });
        Cp2110Bridge bridge(fake);
        std::string error;
        QVERIFY(openBridge(fake, bridge, error));
        std::vector<std::uint8_t> got;
        QCOMPARE(bridge.read(got, 0, error), 0);
    }

    void malformedReportsAreCut_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("report");
        QTest::addColumn<std::vector<std::uint8_t>>("expected");
        // The count promises five bytes but only two follow it, so just those two may be passed
        // on.
        QTest::newRow("count beyond the returned bytes") << std::vector<std::uint8_t> { 5, 0x11, 0x22 }
                                                         << std::vector<std::uint8_t> { 0x11, 0x22 };
        // A count of 255 exceeds what a report can hold; the 63 bytes that did arrive are kept.
        QTest::newRow("count over 63") << [] { std::vector<std::uint8_t> r(64, 0x33); r[0] = 0xFF; return r; }()
                                       << std::vector<std::uint8_t>(63, 0x33);
        QTest::newRow("zero count") << std::vector<std::uint8_t> { 0, 0x44 } << std::vector<std::uint8_t> {};
    }

    void malformedReportsAreCut()
    {
        QFETCH(std::vector<std::uint8_t>, report);
        QFETCH(std::vector<std::uint8_t>, expected);
        FakeBridge fake;
        Cp2110Bridge bridge(fake);
        std::string error;
        QVERIFY(openBridge(fake, bridge, error));
        fake.queueRawReport(report);
        std::vector<std::uint8_t> got;
        // A malformed report is cut to what it really holds and is not an error, so the link stays
        // usable.
        QVERIFY(bridge.read(got, 0, error) >= 0);
        QCOMPARE(got, expected);
    }

    void disconnectIsAnError()
    {
        FakeBridge fake;
        Cp2110Bridge bridge(fake);
        std::string error;
        QVERIFY(openBridge(fake, bridge, error));
        fake.meterSends({ 1, 2, 3 });
        // Unplugged while data waits: the fake checks this first, so the read has to return -1 and
        // not the three bytes.
        fake.disconnected = true;
        std::vector<std::uint8_t> got;
        QCOMPARE(bridge.read(got, 10, error), -1);
        QVERIFY(QString::fromStdString(error).contains("disconnected"));
        const std::uint8_t data[] = { 9 };
        QVERIFY(!bridge.write(data, 1, error));
        bridge.close(); // harmless on a dead device
        QVERIFY(fake.forbiddenSeen.empty());
    }
};

// No application object is created, because these tests need no event loop.
QTEST_APPLESS_MAIN(TestCp2110Bridge)
#include "tst_cp2110bridge.moc"
