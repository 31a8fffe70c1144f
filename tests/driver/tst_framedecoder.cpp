// Frame decoding: the byte layout of every frame type, any chunking, resync
// after damage, and the bounded buffer.

#include "protocol/crc16.h"
#include "protocol/framedecoder.h"
#include "protocol/messages.h"

#include <QtTest>

#include <random>

using namespace k5206proto;

// Builds byte streams by hand, runs them through FrameDecoder and decodeMessage, and compares the
// frames, fields and counters that come out. The hex payload tables describe one message each;
// frameOf wraps them with sync bytes, header and a checksum computed here, and decodeAll feeds the
// result in pieces of a chosen size. Some tests skip the framing and hand a Frame straight to
// decodeMessage, so a failure there points at the payload layer. The metatype lets the data tables
// carry byte vectors as columns.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

using Bytes = std::vector<std::uint8_t>;

// Blanks are stripped first, so a table can group its digits by field. Values above 0x7F arrive as
// char and turn back into the same byte on conversion, for example "e8" into 0xE8.
Bytes hex(const char *text)
{
    const QByteArray raw = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return Bytes(raw.begin(), raw.end());
}

// An independent, bit-by-bit CRC and frame writer, so that the tables check
// the codec against the documented layout rather than against itself.
std::uint16_t slowCrc(const Bytes &data)
{
    // Starting at 0xFFFF with polynomial 0x1021, highest bit first and no final inversion, gives
    // the CRC-16 variant whose check value crcCheckValue tests on the codec's own crc16.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        // Each byte enters at the top of the register, so bit 15 decides whether the shift is
        // followed by the polynomial.
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

// A frame is the payload plus 8 bytes: two sync, version, type, a two-byte length and a two-byte
// checksum. The 20-byte voltage payload therefore makes 28 bytes, with its length written as 14
// 00, low byte first. The version parameter exists to build frames the decoder must refuse.
Bytes frameOf(std::uint8_t type, const Bytes &payload, std::uint8_t version = 1)
{
    Bytes body { version, type, static_cast<std::uint8_t>(payload.size() & 0xFF),
                 static_cast<std::uint8_t>(payload.size() >> 8) };
    body.insert(body.end(), payload.begin(), payload.end());
    // The checksum covers version, type, length and payload but not the sync bytes, so it has to
    // be taken before AA 55 is put in front.
    const std::uint16_t crc = slowCrc(body);
    Bytes frame;
    frame.reserve(body.size() + 4);
    frame.push_back(0xAA);
    frame.push_back(0x55);
    for (std::uint8_t b : body)
        frame.push_back(b);
    // Low byte first, like the length. Swapping these two lines would make every frame built here
    // fail its check.
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// "12.5" MOhm at 1000 V set, 1013 V out, 2025-03-14 09:30:05, storing to
// slot 042, timer 01:05 running, comparator 100 M pass, AR 1.35, PI 2.10,
// 81.0 uA.
const char *kInsulationPayload =
    "31 32 2e 35 00 00 00 00"  // value text
    "02 4d"                    // exponent 2, 'M'
    "e8 03 f5 03"              // 1000 V, 1013 V
    "e9 07 03 0e 09 1e 05"     // 2025-03-14 09:30:05
    "01 00 04 02"              // storing, slot 0 4 2
    "00 00 00 00"              // not loading
    "01 01 05"                 // timer running 01:05
    "01 01 00 00 00 01"        // comparator on, 1 0 0, M, pass
    "87 00 d2 00"              // AR 135, PI 210
    "a4 3c 01 00 75";          // 81060 thousandths, 'u'

const char *kVoltagePayload =
    "32 33 30 2e 34 00 00 00"  // "230.4"
    "00 84 03 00"              // 230400 mV
    "00"                       // AC
    "e9 07 0c 1f 17 3b 3b";    // 2025-12-31 23:59:59

const char *kStoredPayload =
    "e7 03"                    // slot 999
    "3e 31 30 2e 30 00 00 00"  // ">10.0"
    "03 47"                    // G
    "88 13 a0 13"              // 5000 V, 5024 V
    "e8 07 02 1d 0c 00 00"     // 2024-02-29 12:00:00
    "00 00 00 00";             // no AR, no PI

// One decoder takes the whole stream, so what it buffers from one chunk carries over to the next.
// The last chunk is cut to what is left. The chunk size must not be zero, or the position would
// never advance.
std::vector<Frame> decodeAll(const Bytes &stream, std::size_t chunk, FrameDecoder &decoder)
{
    std::vector<Frame> frames;
    for (std::size_t pos = 0; pos < stream.size(); pos += chunk)
        decoder.feed(stream.data() + pos, std::min(chunk, stream.size() - pos), frames);
    return frames;
}

// Holds eight valid frames with different traps between them. The lone aa before the first frame
// makes a doubled sync byte, the bare aa 55 is a header start followed by another sync, and 55 aa
// 55 02 ff looks like a header with version 2. The stream ends on a complete frame, so nothing may
// stay buffered.
Bytes mixedStream()
{
    MemoryDump dump;
    dump.total = 3;
    dump.first = 1;
    StoredRecord a;
    a.slot = 7;
    a.valueText = "5.5";
    a.unitExponent = 1;
    a.unitPrefix = 'k';
    dump.records = { a, a };
    return concat({ hex("00 13 aa"), frameOf(0x81, hex(kInsulationPayload)), frameOf(0x82, hex(kVoltagePayload)),
                    hex("aa 55"), frameOf(0x83, hex(kStoredPayload)), encodeMessage(dump),
                    frameOf(0x8F, hex("01 03")), hex("55 aa 55 02 ff"), frameOf(0x01, {}),
                    frameOf(0x02, hex("2a 00")), frameOf(0x03, {}) });
}

} // namespace

class TestFrameDecoder : public QObject
{
    Q_OBJECT

private slots:
    void crcCheckValue()
    {
        // The length of 9 leaves out the terminating zero, which would change the checksum.
        const char *text = "123456789";
        QCOMPARE(crc16(reinterpret_cast<const std::uint8_t *>(text), 9), std::uint16_t(0x29B1));
    }

    // Takes one frame through both layers and back: bytes to Frame, Frame to InsulationReading,
    // and the reading to bytes again. The reverse step catches a field that is read and written at
    // different offsets.
    void insulationLayout()
    {
        std::vector<Frame> frames;
        FrameDecoder decoder;
        const Bytes bytes = frameOf(0x81, hex(kInsulationPayload));
        QCOMPARE(decoder.feed(bytes.data(), bytes.size(), frames), std::size_t(0));
        QCOMPARE(frames.size(), std::size_t(1));
        Message message;
        std::string error;
        QVERIFY2(decodeMessage(frames[0], message, error), error.c_str());
        const auto &m = std::get<InsulationReading>(message);
        QCOMPARE(m.valueText, std::string("12.5"));
        QCOMPARE(int(m.unitExponent), 2);
        QCOMPARE(m.unitPrefix, 'M');
        QCOMPARE(int(m.setVoltage), 1000);
        QCOMPARE(int(m.outputVoltage), 1013);
        // The extra parentheses keep the commas inside the braces from being taken as macro
        // argument separators.
        QVERIFY((m.meterTime == MeterDateTime { 2025, 3, 14, 9, 30, 5 }));
        QVERIFY(m.storing);
        QVERIFY((m.storeSlot == SlotDigits { 0, 4, 2 }));
        QVERIFY(!m.loading);
        QVERIFY(m.timerRunning);
        QCOMPARE(int(m.timerMinutes), 1);
        QCOMPARE(int(m.timerSeconds), 5);
        QVERIFY(m.comparatorOn);
        QVERIFY((m.limitDigits == std::array<std::uint8_t, 3> { 1, 0, 0 }));
        QCOMPARE(int(m.limitUnit), 0);
        QCOMPARE(m.compareResult, CompareResult::Pass);
        QCOMPARE(int(m.absorptionRatio), 135);
        QCOMPARE(int(m.polarizationIndex), 210);
        // The four bytes a4 3c 01 00 are 0x00013CA4, or 81060, lowest byte first. The message
        // keeps the integer in thousandths and leaves scaling to its user.
        QCOMPARE(m.testCurrent, std::uint32_t(81060));
        QCOMPARE(m.currentPrefix, 'u');
        // The encoder writes exactly the documented bytes.
        QCOMPARE(encodeMessage(m), bytes);
        // Fixed checksum bytes, low byte first for 0xCE59. They tie both implementations to a
        // constant, so a mistake shared by slowCrc and the codec would still show.
        QCOMPARE(Bytes(bytes.end() - 2, bytes.end()), hex("59 ce"));
    }

    // Checks decoding and encoding on bare payloads, without sync bytes or checksum. The same
    // Message variable is reused, so each successful decode has to replace the alternative it held
    // before.
    void voltageAndStoredLayout()
    {
        Message message;
        std::string error;
        Frame f;
        f.type = 0x82;
        f.payload = hex(kVoltagePayload);
        QVERIFY2(decodeMessage(f, message, error), error.c_str());
        const auto &v = std::get<VoltageReading>(message);
        QCOMPARE(v.valueText, std::string("230.4"));
        // 00 84 03 00 reads as 0x00038400, which is 230400 mV and agrees with the text "230.4".
        QCOMPARE(v.millivolts, 230400);
        QVERIFY(!v.dc);
        QVERIFY((v.meterTime == MeterDateTime { 2025, 12, 31, 23, 59, 59 }));
        QCOMPARE(encodePayload(v), f.payload);

        f.type = 0x83;
        f.payload = hex(kStoredPayload);
        QVERIFY2(decodeMessage(f, message, error), error.c_str());
        const auto &s = std::get<StoredRecord>(message);
        QCOMPARE(int(s.slot), 999);
        QCOMPARE(s.valueText, std::string(">10.0"));
        QCOMPARE(s.unitPrefix, 'G');
        QCOMPARE(int(s.setVoltage), 5000);
        QCOMPARE(int(s.outputVoltage), 5024);
        QVERIFY((s.meterTime == MeterDateTime { 2024, 2, 29, 12, 0, 0 }));
        QCOMPARE(encodePayload(s), f.payload);
    }

    void dumpAndSmallMessages()
    {
        Message message;
        std::string error;
        Frame f;
        f.type = 0x84;
        // The five-byte head gives total 3, first 1 and count 2, followed by that many 27-byte
        // records in the stored-record layout.
        f.payload = concat({ hex("03 00 01 00 02"), hex(kStoredPayload), hex(kStoredPayload) });
        QVERIFY2(decodeMessage(f, message, error), error.c_str());
        const auto &d = std::get<MemoryDump>(message);
        QCOMPARE(int(d.total), 3);
        QCOMPARE(int(d.first), 1);
        QCOMPARE(d.records.size(), std::size_t(2));
        QCOMPARE(d.records[1].valueText, std::string(">10.0"));

        f.type = 0x84;
        // A dump of an empty memory is a valid message, not an error: total, first and count are
        // zero and no record follows.
        f.payload = hex("00 00 00 00 00");
        QVERIFY2(decodeMessage(f, message, error), error.c_str());
        QVERIFY(std::get<MemoryDump>(message).records.empty());

        f.type = 0x8F;
        f.payload = hex("02 04");
        QVERIFY(decodeMessage(f, message, error));
        QCOMPARE(std::get<Nak>(message).reason, NakReason::SlotEmpty);
        QCOMPARE(int(std::get<Nak>(message).requestType), 2);

        f.type = 0x02;
        f.payload = hex("0c 00");
        QVERIFY(decodeMessage(f, message, error));
        QCOMPARE(int(std::get<ReadRecordRequest>(message).slot), 12);

        // The shortest possible frame: version 1, type 1, length zero, then the checksum over just
        // those four header bytes.
        QCOMPARE(encodeMessage(GetReadingRequest {}), hex("aa 55 01 01 00 00 44 c5"));
    }

    // Each row breaks one rule and names a word the error text must contain, so a payload refused
    // for another reason fails the test. Most of the 0x81 rows change a single byte of a valid
    // payload.
    void rejectsMalformedPayloads_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<std::vector<std::uint8_t>>("payload");
        QTest::addColumn<QString>("reason");

        const Bytes good = hex(kInsulationPayload);
        // Works on a copy, so no row inherits the damage of an earlier one. Offsets count from the
        // start of the payload, not of the frame.
        auto patched = [&](std::size_t offset, std::uint8_t value) {
            Bytes b = good;
            b[offset] = value;
            return b;
        };
        QTest::newRow("short") << 0x81 << Bytes(good.begin(), good.end() - 1) << "short";
        QTest::newRow("long") << 0x81 << concat({ good, hex("00") }) << "long";
        QTest::newRow("text without digit") << 0x81 << concat({ hex("2d 2d 2d 2d 00 00 00 00"), Bytes(good.begin() + 8, good.end()) }) << "value text";
        // The text "12.5" ends at the zero in offset 4, so a digit in offset 6 lies behind the
        // terminator and must not be ignored.
        QTest::newRow("text after its end") << 0x81 << patched(6, '7') << "after its end";
        QTest::newRow("control character") << 0x81 << patched(1, 0x07) << "value text";
        // Exponent and prefix have to agree: exponent 2 goes with 'M', so 'G' is refused although
        // it is a valid prefix beside exponent 3.
        QTest::newRow("prefix mismatch") << 0x81 << patched(9, 'G') << "prefix";
        QTest::newRow("exponent too big") << 0x81 << patched(8, 9) << "prefix";
        QTest::newRow("month 13") << 0x81 << patched(16, 13) << "date";
        QTest::newRow("store flag 2") << 0x81 << patched(21, 2) << "flag";
        QTest::newRow("slot digit 10") << 0x81 << patched(23, 10) << "digit";
        QTest::newRow("seconds 60") << 0x81 << patched(31, 60) << "seconds";
        QTest::newRow("comparator unit 2") << 0x81 << patched(36, 2) << "unit";
        QTest::newRow("result 4") << 0x81 << patched(37, 4) << "result";
        QTest::newRow("current prefix") << 0x81 << patched(46, 'x') << "prefix";
        // Offset 11 is the high byte of the set voltage, so e8 03 becomes e8 30, or 12520 V.
        QTest::newRow("voltage over 10 kV") << 0x81 << patched(11, 0x30) << "voltage";
        QTest::newRow("DC flag 5") << 0x82 << [] { Bytes b = hex(kVoltagePayload); b[12] = 5; return b; }() << "flag";
        QTest::newRow("slot 1000") << 0x83 << [] { Bytes b = hex(kStoredPayload); b[0] = 0xE8; return b; }() << "slot";
        // The head promises two records but only one follows.
        QTest::newRow("dump count mismatch") << 0x84 << concat({ hex("03 00 00 00 02"), hex(kStoredPayload) }) << "count";
        // The first index counts from zero: with a total of 1, index 1 already lies past the end
        // even though the count matches the data.
        QTest::newRow("dump beyond total") << 0x84 << concat({ hex("01 00 01 00 01"), hex(kStoredPayload) }) << "outside";
        QTest::newRow("nak reason 9") << 0x8F << hex("01 09") << "reason";
        QTest::newRow("request with payload") << 0x01 << hex("00") << "long";
        QTest::newRow("unknown type") << 0x55 << Bytes {} << "unknown";
    }

    void rejectsMalformedPayloads()
    {
        QFETCH(int, type);
        QFETCH(std::vector<std::uint8_t>, payload);
        QFETCH(QString, reason);
        Frame f;
        f.type = static_cast<std::uint8_t>(type);
        f.payload = payload;
        Message message;
        std::string error;
        QVERIFY(!decodeMessage(f, message, error));
        QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
    }

    // How a serial stream is cut must not matter. The stream fed in one piece gives the reference,
    // and every chunk size from 1 byte up to the full length must give the same frames and the
    // same number of dropped bytes.
    void everyChunking()
    {
        const Bytes stream = mixedStream();
        FrameDecoder reference;
        const std::vector<Frame> expected = decodeAll(stream, stream.size(), reference);
        QCOMPARE(expected.size(), std::size_t(8));
        for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
            FrameDecoder decoder;
            const std::vector<Frame> got = decodeAll(stream, chunk, decoder);
            QCOMPARE(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].type, expected[i].type);
                QVERIFY(got[i].payload == expected[i].payload);
            }
            QCOMPARE(decoder.stats().bytesDropped, reference.stats().bytesDropped);
            QCOMPARE(decoder.buffered(), std::size_t(0));
        }
        // Random splits too.
        std::mt19937 rng(42);
        for (int round = 0; round < 200; ++round) {
            FrameDecoder decoder;
            std::vector<Frame> got;
            std::size_t pos = 0;
            while (pos < stream.size()) {
                // Yields 1 to 70 bytes, never 0, which would stall the loop, and never more than
                // remain. The fixed seed repeats the same splits on each run.
                const std::size_t n = std::min<std::size_t>(stream.size() - pos, 1 + rng() % 70);
                decoder.feed(stream.data() + pos, n, got);
                pos += n;
            }
            QCOMPARE(got.size(), expected.size());
        }
    }

    // Besides the frames found, each row fixes how many bytes are thrown away and how many stay
    // waiting, so losing a byte or counting one twice shows up.
    void resync_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("stream");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<int>("buffered");

        const Bytes good = frameOf(0x82, hex(kVoltagePayload)); // 28 bytes
        Bytes badCrc = good;
        badCrc[badCrc.size() - 1] ^= 0xFF;
        Bytes badPayload = good;
        // Frame offset 10 is payload offset 4, the last digit of "230.4". The flip turns it into
        // "230.5", a plausible reading that only the checksum can reject.
        badPayload[10] ^= 0x01;
        // The length is refused from the header alone; waiting for 1025 bytes would hold up the
        // good frame behind it. Just these 6 bytes are dropped.
        const Bytes oversize = hex("aa 55 01 81 01 04"); // 1025 bytes announced
        const Bytes truncated(good.begin(), good.begin() + 15);
        const Bytes otherVersion = frameOf(0x82, hex(kVoltagePayload), 2);

        QTest::newRow("garbage before") << concat({ hex("01 02 03 aa 00 55"), good }) << 1 << 6 << 0;
        QTest::newRow("bad checksum") << concat({ badCrc, good }) << 1 << 28 << 0;
        QTest::newRow("flipped payload bit") << concat({ badPayload, good }) << 1 << 28 << 0;
        QTest::newRow("oversize length") << concat({ oversize, good }) << 1 << 6 << 0;
        // The cut frame still announces 28 bytes, so the first 13 bytes of the good frame are
        // taken as its rest. After the checksum fails, the search must resume inside the buffered
        // bytes; discarding all 28 would lose the good frame.
        QTest::newRow("truncated frame") << concat({ truncated, good }) << 1 << 15 << 0;
        QTest::newRow("other version") << concat({ otherVersion, good }) << 1 << 28 << 0;
        QTest::newRow("doubled sync") << concat({ hex("aa"), good }) << 1 << 1 << 0;
        QTest::newRow("frame then partial") << concat({ good, hex("aa 55 01") }) << 1 << 0 << 3;
        // With no further input the decoder cannot tell a cut frame from a slow one, so it keeps
        // the 15 bytes and counts none as dropped.
        QTest::newRow("only truncated") << truncated << 0 << 0 << 15;
        QTest::newRow("only garbage") << hex("00 11 22 33 55 55") << 0 << 6 << 0;
        // The 31 dropped bytes are the 3 of noise plus the 28 of the frame with the bad checksum.
        QTest::newRow("good frames around noise") << concat({ good, hex("aa 55 aa"), good, badCrc, good }) << 3 << 31 << 0;
    }

    void resync()
    {
        QFETCH(std::vector<std::uint8_t>, stream);
        QFETCH(int, frames);
        QFETCH(int, dropped);
        QFETCH(int, buffered);
        // Repeats each row in one piece, byte by byte, and in sevens, which splits headers and
        // checksums at shifting places.
        for (std::size_t chunk : { stream.size(), std::size_t(1), std::size_t(7) }) {
            FrameDecoder decoder;
            const std::vector<Frame> got = decodeAll(stream, chunk, decoder);
            QCOMPARE(int(got.size()), frames);
            for (const Frame &f : got) {
                QCOMPARE(int(f.type), 0x82);
                QVERIFY(f.payload == hex(kVoltagePayload));
            }
            QCOMPARE(int(decoder.stats().bytesDropped), dropped);
            QCOMPARE(int(decoder.buffered()), buffered);
        }
    }

    void bufferStaysBounded()
    {
        // Headers announcing the largest payload, over and over, with noise:
        // the decoder waits for each, finds its checksum wrong and moves on.
        Bytes stream;
        std::mt19937 rng(7);
        while (stream.size() < 300000) {
            // The length is 00 04, or 1024 bytes, so each header claims 1032 bytes in all. With
            // 506 bytes per round, that claim reaches across the next two headers.
            const Bytes header = hex("aa 55 01 84 00 04");
            stream.insert(stream.end(), header.begin(), header.end());
            for (int i = 0; i < 500; ++i)
                stream.push_back(static_cast<std::uint8_t>(rng()));
        }
        FrameDecoder decoder;
        std::vector<Frame> frames;
        std::size_t maxBuffered = 0;
        for (std::size_t pos = 0; pos < stream.size(); pos += 4096) {
            decoder.feed(stream.data() + pos, std::min<std::size_t>(4096, stream.size() - pos), frames);
            maxBuffered = std::max(maxBuffered, decoder.buffered());
        }
        QVERIFY(frames.empty());
        // A buffer holding a full-size frame can already be judged, so after each feed less than
        // that may be left.
        QVERIFY(maxBuffered < kMaxFrameSize);
        QVERIFY(decoder.stats().badCrc > 0);
        // No frame was accepted, so every byte fed is either dropped or still buffered.
        QCOMPARE(decoder.stats().bytesDropped + decoder.buffered(), std::uint64_t(stream.size()));

        // A good frame after all that is still found.
        const Bytes good = frameOf(0x01, {});
        // The header 1012 bytes before the end still waits for its 1032, and the 8 bytes of the
        // good frame would not complete it. Clearing removes that wait.
        decoder.clear();
        decoder.feed(good.data(), good.size(), frames);
        QCOMPARE(frames.size(), std::size_t(1));
    }

    void largestFrame()
    {
        MemoryDump dump;
        // The total has to cover the records, or decoding would refuse the dump as lying outside
        // the memory.
        dump.total = kMaxRecordsPerDump;
        StoredRecord r;
        r.valueText = "1.00";
        for (std::size_t i = 0; i < kMaxRecordsPerDump; ++i)
            dump.records.push_back(r);
        const Bytes frame = encodeMessage(dump);
        QVERIFY(!frame.empty());
        QVERIFY(frame.size() <= kMaxFrameSize);
        FrameDecoder decoder;
        std::vector<Frame> frames;
        decoder.feed(frame.data(), frame.size(), frames);
        QCOMPARE(frames.size(), std::size_t(1));
        Message m;
        std::string error;
        QVERIFY2(decodeMessage(frames[0], m, error), error.c_str());
        QCOMPARE(std::get<MemoryDump>(m).records.size(), kMaxRecordsPerDump);

        // One record more does not fit in a frame.
        dump.records.push_back(r);
        // The total is raised along with the list, so size is the one reason left for the encoder
        // to refuse. It reports this by returning no bytes.
        dump.total = static_cast<std::uint16_t>(dump.records.size());
        QVERIFY(encodeMessage(dump).empty());
    }
};

// Runs without an application object, since none of these tests needs an event loop. The moc
// include below is needed because the class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(TestFrameDecoder)
#include "tst_framedecoder.moc"
