// The simulated meter's behaviour: what its readings mean and its faults.

#include "metersimulator.h"

#include <QtTest>

using namespace k5206proto;

namespace {

// Only frames that decodeMessage() accepts are counted, so the size of the result is the number of
// good messages. The decoder belongs to the caller: bytes of an unfinished frame and the drop
// statistics carry over from one reply to the next.
std::vector<Message> decodeAll(const std::vector<std::uint8_t> &bytes, FrameDecoder &decoder)
{
    std::vector<Frame> frames;
    decoder.feed(bytes.data(), bytes.size(), frames);
    std::vector<Message> out;
    for (const Frame &f : frames) {
        Message m;
        std::string error;
        if (decodeMessage(f, m, error))
            out.push_back(m);
    }
    return out;
}

// Sends one encoded request and returns the raw reply, without decoding it. The time is an
// argument, so a test moves the clock by passing a larger nowMs and never has to wait.
MeterSimulator::Output ask(MeterSimulator &meter, std::int64_t nowMs, const Message &request = GetReadingRequest {})
{
    const std::vector<std::uint8_t> bytes = encodeMessage(request);
    return meter.receive(bytes.data(), bytes.size(), nowMs);
}

double ohmsOf(const InsulationReading &r)
{
    // A leading '>' is skipped because atof() would stop at it and give 0. Each step of the
    // exponent is a factor of 1000, so "12.5" with exponent 3 gives 12.5e9 ohms.
    return std::atof(r.valueText.c_str() + (r.valueText[0] == '>' ? 1 : 0)) * std::pow(1000.0, r.unitExponent);
}

} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void resistanceClimbs_data()
    {
        QTest::addColumn<int>("voltage");
        for (int v : { 250, 500, 1000, 2500, 5000 })
            QTest::addRow("%d V", v) << v;
    }

    // Compares the model's exact resistance with the rounded text of the reading at the same
    // moment, for each test voltage.
    void resistanceClimbs()
    {
        QFETCH(int, voltage);
        SimulatorConfig config;
        config.testVoltage = voltage;
        config.seed = 5;
        const MeterSimulator meter(config);
        // Starting from 0 makes the first comparison also demand a positive resistance.
        double previous = 0;
        for (double t : { 1.0, 5.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0 }) {
            const double r = meter.resistanceAt(t);
            QVERIFY(r > previous);
            previous = r;
            const InsulationReading shown = meter.insulationAt(t, 0);
            QVERIFY(isValidValueText(shown.valueText));
            QCOMPARE(int(shown.setVoltage), voltage);
            // The tolerance is relative because the resistance grows over the run: at 1e9 ohms the
            // shown value may be off by less than 2e7.
            QVERIFY(std::abs(ohmsOf(shown) - r) / r < 0.02);
        }
        // The output settles just above the set voltage.
        const InsulationReading settled = meter.insulationAt(10.0, 3);
        // For 500 V this accepts 500 up to, but not including, 525.
        QVERIFY(settled.outputVoltage >= voltage && settled.outputVoltage < voltage * 1.05);
        QVERIFY(settled.testCurrent > 0);
        // At time 0 the output must still be below its settled value, so a model that starts at
        // full voltage fails here.
        QVERIFY(meter.insulationAt(0.0, 0).outputVoltage < settled.outputVoltage);
    }

    // Asks the meters for readings at chosen elapsed seconds. Both ratios read 0 until their
    // moment has come and exceed 100 from then on.
    void timedTests()
    {
        SimulatorConfig config;
        config.scenario = Scenario::Pi;
        const MeterSimulator pi(config);
        // One second before the minute the timer runs and no absorption ratio is shown yet.
        QVERIFY(pi.insulationAt(59.0, 0).timerRunning);
        QCOMPARE(int(pi.insulationAt(59.0, 0).absorptionRatio), 0);
        const InsulationReading minute = pi.insulationAt(60.0, 0);
        QCOMPARE(int(minute.timerMinutes), 1);
        QCOMPARE(int(minute.timerSeconds), 0);
        QVERIFY(minute.absorptionRatio > 100);
        QCOMPARE(int(minute.polarizationIndex), 0);
        // At 600 s the timer stands at 10:00 and has stopped. The polarization index appears, and
        // the absorption ratio must still be the one taken at 60 s.
        const InsulationReading end = pi.insulationAt(600.0, 0);
        QVERIFY(!end.timerRunning);
        QCOMPARE(int(end.timerMinutes), 10);
        QVERIFY(end.polarizationIndex > 100);
        QCOMPARE(end.absorptionRatio, minute.absorptionRatio);
        // The result stays on show after the end.
        QCOMPARE(pi.insulationAt(900.0, 0).polarizationIndex, end.polarizationIndex);

        // This scenario ends at 60 s instead of 600 s, so the polarization index stays 0 even when
        // asked for at 600 s.
        config.scenario = Scenario::Dar;
        const MeterSimulator dar(config);
        QVERIFY(dar.insulationAt(30.0, 0).timerRunning);
        QVERIFY(!dar.insulationAt(60.0, 0).timerRunning);
        QVERIFY(dar.insulationAt(60.0, 0).absorptionRatio > 100);
        QCOMPARE(int(dar.insulationAt(600.0, 0).polarizationIndex), 0);

        // Without a timed scenario there is no running timer and no ratio, although 120 s is well
        // past the minute.
        config.scenario = Scenario::Insulation;
        const MeterSimulator plain(config);
        QVERIFY(!plain.insulationAt(120.0, 0).timerRunning);
        QCOMPARE(int(plain.insulationAt(120.0, 0).absorptionRatio), 0);
    }

    // Goes through receive() rather than insulationAt(), because the time scale applies to the
    // clock passed with the requests. The requests are 10000 ms apart; times 60 that makes 600 s,
    // the moment the index appears.
    void timeCompression()
    {
        SimulatorConfig config;
        config.scenario = Scenario::Pi;
        config.timeScale = 60.0;
        MeterSimulator meter(config);
        FrameDecoder decoder;
        decodeAll(ask(meter, 1000).bytes, decoder); // the test starts with the first request
        const auto later = decodeAll(ask(meter, 11000).bytes, decoder);
        QCOMPARE(later.size(), std::size_t(1));
        const auto &r = std::get<InsulationReading>(later[0]);
        QVERIFY(r.polarizationIndex > 0); // ten real seconds are ten minutes
    }

    // The enum values travel as int, which QFETCH can handle without a metatype declaration;
    // comparator() casts the scenario back.
    void comparator_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("result");
        QTest::newRow("pass") << int(Scenario::ComparatorPass) << int(CompareResult::Pass);
        QTest::newRow("fail") << int(Scenario::ComparatorFail) << int(CompareResult::Fail);
    }

    void comparator()
    {
        QFETCH(int, scenario);
        QFETCH(int, result);
        // The verdict must follow from the scenario alone, so it is checked over twenty seeds and
        // not just one lucky one.
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SimulatorConfig config;
            config.scenario = Scenario(scenario);
            config.seed = seed;
            const MeterSimulator meter(config);
            // Half a second into the test there is no verdict yet; at 30 s there must be one.
            QCOMPARE(meter.insulationAt(0.5, 0).compareResult, CompareResult::None);
            const InsulationReading r = meter.insulationAt(30.0, 1);
            QVERIFY(r.comparatorOn);
            QCOMPARE(int(r.compareResult), result);
            // The extra parentheses keep the preprocessor from splitting the braced list at its
            // commas into several macro arguments.
            QVERIFY((r.limitDigits == std::array<std::uint8_t, 3> { 1, 0, 0 }));
        }
    }

    // Compares whole reply streams byte by byte: two meters with seed 99 must agree, one with seed
    // 100 must differ.
    void sameSeedSameReadings()
    {
        SimulatorConfig config;
        config.stepMs = 500;
        config.seed = 99;
        MeterSimulator a(config), b(config);
        // Changed only after a and b are built, so that c alone starts from the other seed.
        config.seed = 100;
        MeterSimulator c(config);
        std::vector<std::uint8_t> streamA, streamB, streamC;
        for (int i = 0; i < 20; ++i) {
            // The clocks drift far apart, to 19007 ms for a and 6327 ms for b at the last request,
            // yet both meters have taken the same number of steps.
            const auto ra = ask(a, i * 1000 + 7).bytes;
            const auto rb = ask(b, i * 333).bytes; // wall time does not matter with a step
            const auto rc = ask(c, i * 1000).bytes;
            streamA.insert(streamA.end(), ra.begin(), ra.end());
            streamB.insert(streamB.end(), rb.begin(), rb.end());
            streamC.insert(streamC.end(), rc.begin(), rc.end());
        }
        QVERIFY(streamA == streamB);
        QVERIFY(streamA != streamC);
    }

    void voltageScenarios()
    {
        for (Scenario s : { Scenario::VoltageAc, Scenario::VoltageDc }) {
            SimulatorConfig config;
            config.scenario = s;
            MeterSimulator meter(config);
            FrameDecoder decoder;
            const auto out = decodeAll(ask(meter, 0).bytes, decoder);
            const auto &v = std::get<VoltageReading>(out.at(0));
            QCOMPARE(v.dc, s == Scenario::VoltageDc);
            // The text in volts and the integer in millivolts must agree, as "230.4" does with
            // 230400. Rounding is needed because the product of a parsed decimal may fall just
            // short of the whole number.
            QCOMPARE(std::lround(std::atof(v.valueText.c_str()) * 1000), long(v.millivolts));
        }
    }

    // With a step of 1000 ms each request moves the meter on by one second, so the index into
    // readings is also the place in the scenario's script.
    void memoryStoreAndRecall()
    {
        SimulatorConfig config;
        config.scenario = Scenario::Memory;
        config.stepMs = 1000;
        MeterSimulator meter(config);
        FrameDecoder decoder;
        std::vector<InsulationReading> readings;
        for (int i = 0; i < 12; ++i)
            readings.push_back(std::get<InsulationReading>(decodeAll(ask(meter, i).bytes, decoder).at(0)));
        // Reading 3 is stored in slot 1 and reading 7 in slot 2. Reading 9 recalls slot 2 and must
        // therefore show the text of reading 7.
        QVERIFY(readings[3].storing);
        QVERIFY((readings[3].storeSlot == SlotDigits { 0, 0, 1 }));
        QVERIFY(readings[7].storing);
        QVERIFY((readings[7].storeSlot == SlotDigits { 0, 0, 2 }));
        QVERIFY(readings[9].loading);
        QVERIFY((readings[9].loadSlot == SlotDigits { 0, 0, 2 }));
        QCOMPARE(readings[9].valueText, readings[7].valueText);

        // Record 1 must hold what reading 3 showed when it was stored. Slot 500 was not written by
        // the script, so the meter refuses with a reason instead of sending a blank record.
        const auto stored = decodeAll(ask(meter, 20, ReadRecordRequest { 1 }).bytes, decoder);
        QCOMPARE(std::get<StoredRecord>(stored.at(0)).valueText, readings[3].valueText);
        const auto empty = decodeAll(ask(meter, 21, ReadRecordRequest { 500 }).bytes, decoder);
        QCOMPARE(std::get<Nak>(empty.at(0)).reason, NakReason::SlotEmpty);
    }

    void memoryDump()
    {
        SimulatorConfig config;
        config.scenario = Scenario::Dump;
        config.records = 30;
        config.dumpAfter = 2;
        MeterSimulator meter(config);
        FrameDecoder decoder;
        QCOMPARE(decodeAll(ask(meter, 0).bytes, decoder).size(), std::size_t(1));
        const auto out = decodeAll(ask(meter, 1).bytes, decoder); // the reading, then the upload
        // The second request brings its normal reading first and then the 30 records in four
        // blocks.
        QCOMPARE(out.size(), std::size_t(1 + 4));
        std::size_t records = 0;
        for (std::size_t i = 1; i < out.size(); ++i) {
            const auto &block = std::get<MemoryDump>(out[i]);
            QCOMPARE(int(block.total), 30);
            // The first index of a block must equal the number of records already received, which
            // rules out gaps, overlaps and blocks out of order.
            QCOMPARE(std::size_t(block.first), records);
            records += block.records.size();
        }
        QCOMPARE(records, std::size_t(30));
        // Asked for, it comes again; an empty memory is one empty block.
        QCOMPARE(decodeAll(ask(meter, 2, ReadMemoryRequest {}).bytes, decoder).size(), std::size_t(4));
        config.records = 0;
        MeterSimulator empty(config);
        const auto none = decodeAll(ask(empty, 0, ReadMemoryRequest {}).bytes, decoder);
        QCOMPARE(std::get<MemoryDump>(none.at(0)).total, std::uint16_t(0));
    }

    // Runs all faults at once. Six replies go out from 0 to 500 ms, the requests from 600 to 1400
    // ms get nothing, and the last three are answered from 1500 ms on. That makes 18 requests for
    // 9 readings, of which the third, sixth and ninth are damaged.
    void faults()
    {
        SimulatorConfig config;
        config.garbageEvery = 2;
        config.badCrcEvery = 3;
        config.stallAfter = 6;
        config.stallMs = 1000;
        config.hangupAfter = 9;
        MeterSimulator meter(config);
        FrameDecoder decoder;
        int good = 0;
        std::int64_t now = 0;
        bool hungUp = false;
        int asked = 0;
        // The limit of 50 ends the loop if the hang-up never comes; the check after it then fails
        // instead of the test running forever.
        while (!hungUp && asked < 50) {
            const auto out = ask(meter, now);
            ++asked;
            good += int(decodeAll(out.bytes, decoder).size());
            hungUp = out.hangUp;
            now += 100;
        }
        QVERIFY(hungUp);
        QCOMPARE(int(meter.readingsSent()), 9);
        QCOMPARE(asked, 9 + 9); // nine requests, 100 ms apart, fell into the 1 s stall
        QCOMPARE(good, 9 - 3);   // every third reply was damaged
        // The garbage is dropped on top of the damaged replies, hence more than 165 bytes.
        QVERIFY(decoder.stats().bytesDropped > 3 * 55);
        QCOMPARE(int(decoder.stats().badCrc) >= 3, true);
    }

    // Both requests are framed by hand with appendFrame(), so the frames are intact and the
    // refusal concerns their content.
    void badRequestsAreRefused()
    {
        MeterSimulator meter(SimulatorConfig {});
        FrameDecoder decoder;
        std::vector<std::uint8_t> unknown;
        appendFrame(unknown, 0x07, nullptr, 0);
        auto out = meter.receive(unknown.data(), unknown.size(), 0);
        QCOMPARE(std::get<Nak>(decodeAll(out.bytes, decoder).at(0)).reason, NakReason::UnknownRequest);
        std::vector<std::uint8_t> longRequest;
        const std::uint8_t extra = 1;
        // A known request type, but with one payload byte that it does not take; this must give
        // another reason than the unknown type above.
        appendFrame(longRequest, 0x01, &extra, 1);
        out = meter.receive(longRequest.data(), longRequest.size(), 0);
        QCOMPARE(std::get<Nak>(decodeAll(out.bytes, decoder).at(0)).reason, NakReason::BadRequest);
    }
};

// No application object is made: the tests pass their own times and need no event loop. The moc
// include must follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
