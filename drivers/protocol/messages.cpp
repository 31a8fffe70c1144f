/*
 * Turns messages into little-endian frame payloads and back. On the way out, encodeMessage picks
 * the encoder by the type held in the variant, and Writer lays the fields down one after another.
 * On the way in, decodeMessage chooses by frame type and pulls the fields through a Reader, which
 * remembers the first failure and yields zeros once the bytes run out, so the verdict can wait
 * until the end. Fields carry no tags or offsets, so an encoder and its decoder must keep the same
 * order and widths.
 */
#include "messages.h"

#include <cstring>
#include <type_traits>

namespace k5206proto {

namespace {

// Appends fields without range checks, which are left to the reading side. The reserved size only
// saves reallocations; the payload length comes from what is written.
class Writer
{
public:
    explicit Writer(std::size_t reserve) { m_out.reserve(reserve); }
    void u8(std::uint8_t v) { m_out.push_back(v); }
    void i8(std::int8_t v) { m_out.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first: 500 is 0x01F4 and goes out as F4 01. u32 does the same with its halves, so
    // 0x12345678 becomes 78 56 34 12.
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // Negative values travel as two's complement: -1500 becomes 0xFFFFFA24, sent as 24 FA FF FF.
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void flag(bool v) { u8(v ? 1 : 0); }
    // Fills the field exactly: "12.5" is followed by four zeros, while an eight-character text
    // leaves no room for a terminator.
    void text(const std::string &s)
    {
        for (std::size_t i = 0; i < kValueTextSize; ++i)
            u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void dateTime(const MeterDateTime &t)
    {
        u16(t.year);
        u8(t.month);
        u8(t.day);
        u8(t.hour);
        u8(t.minute);
        u8(t.second);
    }
    template <std::size_t N>
    void digits(const std::array<std::uint8_t, N> &d)
    {
        for (std::uint8_t v : d)
            u8(v);
    }
    // Moves the buffer out, so this must be the last call on a Writer.
    std::vector<std::uint8_t> take() { return std::move(m_out); }
    std::vector<std::uint8_t> &bytes() { return m_out; }

private:
    std::vector<std::uint8_t> m_out;
};

// Reads fixed-size fields; every field is checked as it is read and the first
// failure is kept.
class Reader
{
public:
    // Keeps the pointer without copying, so the payload must outlive the Reader.
    Reader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    // An empty error text means success, so a failure counts only if fail() gets a non-empty
    // reason.
    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }
    void fail(const std::string &what)
    {
        if (m_error.empty())
            m_error = what;
    }

    // At the end of the data the position stays put and zero comes back, so callers can read on
    // without a check after every field.
    std::uint8_t u8()
    {
        if (m_pos >= m_size) {
            fail("payload too short");
            return 0;
        }
        return m_data[m_pos++];
    }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    // Separate statements fix the order of the reads; within one expression the compiler could
    // fetch the high byte first.
    std::uint16_t u16()
    {
        const std::uint16_t lo = u8();
        const std::uint16_t hi = u8();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    std::uint32_t u32()
    {
        const std::uint32_t lo = u16();
        const std::uint32_t hi = u16();
        return lo | (hi << 16);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    bool flag(const char *name)
    {
        const std::uint8_t v = u8();
        if (v > 1)
            fail(std::string(name) + " flag is neither 0 nor 1");
        return v == 1;
    }
    // The limit is inclusive. A value above it is still returned, so results count only if ok()
    // holds in the end.
    std::uint8_t ranged(const char *name, std::uint8_t max)
    {
        const std::uint8_t v = u8();
        if (v > max)
            fail(std::string(name) + " out of range");
        return v;
    }
    // Digits are plain values 0 to 9, not ASCII: a byte of 0x35 ('5') fails.
    template <std::size_t N>
    std::array<std::uint8_t, N> digits(const char *name)
    {
        std::array<std::uint8_t, N> d {};
        for (auto &v : d)
            v = ranged(name, 9);
        return d;
    }
    // Consumes the whole field even after a zero, so the next field starts at the right offset.
    // Once a zero is seen only zeros may follow; eight characters with no zero are accepted as a
    // full-length text.
    std::string text()
    {
        std::string s;
        bool ended = false;
        for (std::size_t i = 0; i < kValueTextSize; ++i) {
            const std::uint8_t c = u8();
            if (c == 0) {
                ended = true;
            } else if (ended) {
                fail("value text has bytes after its end");
            } else {
                s.push_back(static_cast<char>(c));
            }
        }
        // An empty field is refused here, because a value text needs at least one digit.
        if (ok() && !isValidValueText(s))
            fail("value text is not a displayable number");
        return s;
    }
    // The day is checked against 31 whatever the month, and the year is not checked. 31 February
    // therefore passes here, and dateTimeOf in readingfactory.cpp turns it into a null QDateTime.
    MeterDateTime dateTime()
    {
        MeterDateTime t;
        t.year = u16();
        t.month = u8();
        t.day = u8();
        t.hour = u8();
        t.minute = u8();
        t.second = u8();
        // An unset clock has to bypass the range check, which would refuse its month 0 and day 0.
        const bool unset = t.year == 0 && t.month == 0 && t.day == 0 && t.hour == 0 && t.minute == 0
            && t.second == 0;
        if (!unset
            && (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59
                || t.second > 59))
            fail("meter date or time out of range");
        return t;
    }
    void resistanceUnit(std::int8_t exponent, char prefix)
    {
        static const char kPrefixes[] = { 'm', 0, 'k', 'M', 'G', 'T' };
        // The exponent plus one indexes the table: -1 gives 'm', 0 no prefix, 2 gives 'M'. The
        // range tests must come first, as they keep the index within 0 to 5.
        if (exponent < -1 || exponent > 4 || kPrefixes[exponent + 1] != prefix)
            fail("resistance unit exponent and prefix do not match");
    }
    // Call after the last field; it catches bytes left over.
    void atEnd()
    {
        if (ok() && m_pos != m_size)
            fail("payload too long");
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_error;
};

// Shared by the single record and the memory dump, so both carry the same 27 bytes. The order must
// match readRecord.
void writeRecord(Writer &w, const StoredRecord &m)
{
    w.u16(m.slot);
    w.text(m.valueText);
    w.i8(m.unitExponent);
    w.u8(static_cast<std::uint8_t>(m.unitPrefix));
    w.u16(m.setVoltage);
    w.u16(m.outputVoltage);
    w.dateTime(m.meterTime);
    w.u16(m.absorptionRatio);
    w.u16(m.polarizationIndex);
}

// Inclusive limit in volts, for both the set and the output voltage.
constexpr std::uint16_t kMaxVoltage = 10000;

StoredRecord readRecord(Reader &r)
{
    StoredRecord m;
    m.slot = r.u16();
    if (m.slot > kMaxSlot)
        r.fail("memory slot out of range");
    m.valueText = r.text();
    m.unitExponent = r.i8();
    m.unitPrefix = static_cast<char>(r.u8());
    r.resistanceUnit(m.unitExponent, m.unitPrefix);
    m.setVoltage = r.u16();
    m.outputVoltage = r.u16();
    if (m.setVoltage > kMaxVoltage || m.outputVoltage > kMaxVoltage)
        r.fail("test voltage out of range");
    m.meterTime = r.dateTime();
    m.absorptionRatio = r.u16();
    m.polarizationIndex = r.u16();
    return m;
}

// Mirrors the InsulationReading encoder field by field. Values are stored even when a check fails;
// decodeMessage then refuses the whole message.
InsulationReading readInsulation(Reader &r)
{
    InsulationReading m;
    m.valueText = r.text();
    m.unitExponent = r.i8();
    m.unitPrefix = static_cast<char>(r.u8());
    r.resistanceUnit(m.unitExponent, m.unitPrefix);
    m.setVoltage = r.u16();
    m.outputVoltage = r.u16();
    if (m.setVoltage > kMaxVoltage || m.outputVoltage > kMaxVoltage)
        r.fail("test voltage out of range");
    m.meterTime = r.dateTime();
    m.storing = r.flag("store");
    m.storeSlot = r.digits<3>("store slot digit");
    m.loading = r.flag("load");
    m.loadSlot = r.digits<3>("load slot digit");
    m.timerRunning = r.flag("timer");
    m.timerMinutes = r.ranged("timer minutes", 99);
    m.timerSeconds = r.ranged("timer seconds", 59);
    m.comparatorOn = r.flag("comparator");
    m.limitDigits = r.digits<3>("comparator limit digit");
    m.limitUnit = r.ranged("comparator unit", 1);
    // The enum has a fixed byte type, so the cast is defined even for a value that ranged() has
    // just refused.
    m.compareResult = static_cast<CompareResult>(r.ranged("comparator result", 3));
    m.absorptionRatio = r.u16();
    m.polarizationIndex = r.u16();
    m.testCurrent = r.u32();
    m.currentPrefix = static_cast<char>(r.u8());
    const char p = m.currentPrefix;
    if (p != 0 && p != 'p' && p != 'n' && p != 'u' && p != 'm')
        r.fail("test current prefix unknown");
    return m;
}

} // namespace

// Spaces and marks are allowed, so ">10.0" passes, but "----" fails for want of a digit. Comparing
// as unsigned keeps bytes above 0x7F from turning negative where char is signed.
bool isValidValueText(const std::string &text)
{
    if (text.empty() || text.size() > kValueTextSize)
        return false;
    bool digit = false;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E)
            return false;
        if (c >= '0' && c <= '9')
            digit = true;
    }
    return digit;
}

// The 47 bytes are 21 up to the meter time, 8 for store and load, 9 for timer and comparator, and
// 9 for the ratios and the current.
std::vector<std::uint8_t> encodePayload(const InsulationReading &m)
{
    Writer w(kInsulationReadingSize);
    w.text(m.valueText);
    w.i8(m.unitExponent);
    w.u8(static_cast<std::uint8_t>(m.unitPrefix));
    w.u16(m.setVoltage);
    w.u16(m.outputVoltage);
    w.dateTime(m.meterTime);
    w.flag(m.storing);
    w.digits(m.storeSlot);
    w.flag(m.loading);
    w.digits(m.loadSlot);
    w.flag(m.timerRunning);
    w.u8(m.timerMinutes);
    w.u8(m.timerSeconds);
    w.flag(m.comparatorOn);
    w.digits(m.limitDigits);
    w.u8(m.limitUnit);
    w.u8(static_cast<std::uint8_t>(m.compareResult));
    w.u16(m.absorptionRatio);
    w.u16(m.polarizationIndex);
    w.u32(m.testCurrent);
    w.u8(static_cast<std::uint8_t>(m.currentPrefix));
    return w.take();
}

std::vector<std::uint8_t> encodePayload(const VoltageReading &m)
{
    Writer w(kVoltageReadingSize);
    w.text(m.valueText);
    w.i32(m.millivolts);
    w.flag(m.dc);
    w.dateTime(m.meterTime);
    return w.take();
}

std::vector<std::uint8_t> encodePayload(const StoredRecord &m)
{
    Writer w(kStoredRecordSize);
    writeRecord(w, m);
    return w.take();
}

std::vector<std::uint8_t> encodePayload(const MemoryDump &m)
{
    // Two records, for example, take 5 + 2 * 27 = 59 bytes.
    Writer w(kMemoryDumpHeaderSize + m.records.size() * kStoredRecordSize);
    w.u16(m.total);
    w.u16(m.first);
    w.u8(static_cast<std::uint8_t>(m.records.size()));
    for (const StoredRecord &r : m.records)
        writeRecord(w, r);
    return w.take();
}

std::vector<std::uint8_t> encodePayload(const Nak &m)
{
    Writer w(2);
    w.u8(m.requestType);
    w.u8(static_cast<std::uint8_t>(m.reason));
    return w.take();
}

std::vector<std::uint8_t> encodePayload(const ReadRecordRequest &m)
{
    Writer w(2);
    w.u16(m.slot);
    return w.take();
}

FrameType frameTypeOf(const Message &m)
{
    // There is no catch-all overload, so a type added to Message without a line here fails to
    // compile.
    struct Visitor
    {
        FrameType operator()(const GetReadingRequest &) const { return FrameType::GetReading; }
        FrameType operator()(const ReadRecordRequest &) const { return FrameType::ReadRecord; }
        FrameType operator()(const ReadMemoryRequest &) const { return FrameType::ReadMemory; }
        FrameType operator()(const InsulationReading &) const { return FrameType::InsulationReading; }
        FrameType operator()(const VoltageReading &) const { return FrameType::VoltageReading; }
        FrameType operator()(const StoredRecord &) const { return FrameType::StoredRecord; }
        FrameType operator()(const MemoryDump &) const { return FrameType::MemoryDump; }
        FrameType operator()(const Nak &) const { return FrameType::Nak; }
    };
    return std::visit(Visitor {}, m);
}

std::vector<std::uint8_t> encodeMessage(const Message &m)
{
    const auto payload = std::visit(
        [](const auto &v) -> std::vector<std::uint8_t> {
            using T = std::decay_t<decltype(v)>;
            // These two requests have an empty payload and no encodePayload overload, so the call
            // must not even be compiled for them; a plain if would not do.
            if constexpr (std::is_same_v<T, GetReadingRequest> || std::is_same_v<T, ReadMemoryRequest>)
                return {};
            else
                return encodePayload(v);
        },
        m);
    return encodeFrame(frameTypeOf(m), payload);
}

bool decodeMessage(const Frame &frame, Message &out, std::string &error)
{
    Reader r(frame.payload.data(), frame.payload.size());
    switch (static_cast<FrameType>(frame.type)) {
    case FrameType::GetReading:
        out = GetReadingRequest {};
        break;
    case FrameType::ReadMemory:
        out = ReadMemoryRequest {};
        break;
    case FrameType::ReadRecord: {
        ReadRecordRequest m;
        m.slot = r.u16();
        if (m.slot > kMaxSlot)
            r.fail("memory slot out of range");
        out = m;
        break;
    }
    case FrameType::InsulationReading:
        out = readInsulation(r);
        break;
    case FrameType::VoltageReading: {
        VoltageReading m;
        m.valueText = r.text();
        m.millivolts = r.i32();
        m.dc = r.flag("DC");
        m.meterTime = r.dateTime();
        out = m;
        break;
    }
    case FrameType::StoredRecord:
        out = readRecord(r);
        break;
    case FrameType::MemoryDump: {
        MemoryDump m;
        m.total = r.u16();
        m.first = r.u16();
        const std::size_t count = r.u8();
        // The length is settled before the first record is read: a count of 2 needs exactly 59
        // bytes.
        if (r.ok() && frame.payload.size() != kMemoryDumpHeaderSize + count * kStoredRecordSize) {
            // With total 30 and first 20, ten records fit and eleven are refused.
            r.fail("memory dump length does not match its record count");
        } else if (r.ok() && (m.total > kMaxSlot || static_cast<std::size_t>(m.first) + count > m.total)) {
            r.fail("memory dump block lies outside the dump");
        } else {
            // Also reached after a short header, but then ok() is false and the loop reads
            // nothing.
            m.records.reserve(count);
            for (std::size_t i = 0; i < count && r.ok(); ++i)
                m.records.push_back(readRecord(r));
        }
        out = std::move(m);
        break;
    }
    case FrameType::Nak: {
        Nak m;
        m.requestType = r.u8();
        const std::uint8_t reason = r.u8();
        if (reason < 1 || reason > 4)
            r.fail("refusal reason unknown");
        m.reason = static_cast<NakReason>(reason);
        out = m;
        break;
    }
    // Has to return here: the Reader holds no failure yet, so an unknown type with an empty
    // payload would pass the checks below.
    default:
        error = "unknown frame type " + std::to_string(frame.type);
        return false;
    }
    // For the two requests without fields, a single payload byte is already too many.
    r.atEnd();
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    return true;
}

} // namespace k5206proto
