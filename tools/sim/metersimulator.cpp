/*
 * Answers decoded request frames with simulated readings, stored records or memory dumps.
 * receive() decodes the bytes and hands each frame to answer(), which picks the reply and arms the
 * stall and hang-up faults; appendReply() encodes the message and adds noise or checksum damage.
 * Values are computed from the seed, the reading's index and the simulated time rather than drawn
 * from a running generator, so the same settings in step mode repeat exactly. The reply count
 * drives the faults and the reading count drives the scenarios.
 */
#include "metersimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace k5206proto;

namespace {

// Serves the lookups in both directions and sets the order of scenarioNames().
const std::pair<Scenario, const char *> kScenarioNames[] = {
    { Scenario::Insulation, "insulation" },
    { Scenario::Pi, "pi" },
    { Scenario::Dar, "dar" },
    { Scenario::ComparatorPass, "comparator-pass" },
    { Scenario::ComparatorFail, "comparator-fail" },
    { Scenario::Memory, "memory" },
    { Scenario::VoltageDc, "voltage-dc" },
    { Scenario::VoltageAc, "voltage-ac" },
    { Scenario::Dump, "dump" },
};

// The SplitMix64 mixing step. It keeps no state, so a caller gets independent draws by passing
// neighbouring numbers such as s + 1 and s + 2. Overflow wraps by design, as the type is unsigned.
std::uint64_t splitMix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in [0, 1).
double unit(std::uint64_t x)
{
    // The top 53 bits over 2^53: that many fit a double exactly, so the result cannot round up to
    // 1.
    return static_cast<double>(splitMix(x) >> 11) / 9007199254740992.0;
}

// Three significant digits, as the meter's display shows them.
std::string threeDigits(double v)
{
    char text[16];
    // The limits sit where rounding would add a digit: 9.996 would print as "10.00" with two
    // decimals, so it takes the next branch and prints "10.0".
    if (v < 9.995)
        std::snprintf(text, sizeof text, "%.2f", v);
    else if (v < 99.95)
        std::snprintf(text, sizeof text, "%.1f", v);
    else
        std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

struct Scaled
{
    // The text is the value divided by 1000 to the power of exponent; prefix is 0 for plain ohms.
    std::string text;
    std::int8_t exponent;
    char prefix;
};

Scaled scaleOhms(double ohms)
{
    static const char kPrefix[] = { 0, 'k', 'M', 'G', 'T' };
    int exponent = 0;
    double v = ohms;
    // Stops at 999.5 rather than 1000 because 999.6 would print as "1000"; it becomes "1.00" with
    // the next prefix instead. 2.5e9 ohms takes three rounds and gives "2.50", 3 and 'G'. The
    // exponent must not pass 4, the last index of kPrefix.
    while (v >= 999.5 && exponent < 4) {
        v /= 1000.0;
        ++exponent;
    }
    return { threeDigits(v), static_cast<std::int8_t>(exponent), kPrefix[exponent] };
}

void scaleAmps(double amps, std::uint32_t &thousandths, char &prefix)
{
    static const struct { double scale; char prefix; } kSteps[] = {
        { 1e-3, 'm' }, { 1e-6, 'u' }, { 1e-9, 'n' }, { 1e-12, 'p' },
    };
    for (const auto &step : kSteps) {
        // Takes the largest step that the current reaches: 4.2e-7 A gives 'n' and 420000
        // thousandths. The 'p' step accepts whatever is left, zero included, so both outputs are
        // always set.
        if (amps >= step.scale || step.prefix == 'p') {
            thousandths = static_cast<std::uint32_t>(std::lround(amps / step.scale * 1000.0));
            prefix = step.prefix;
            return;
        }
    }
}

// Slot 42 becomes 0, 4, 2. A thousands digit would be dropped.
SlotDigits digitsOf(unsigned slot)
{
    return { static_cast<std::uint8_t>(slot / 100 % 10), static_cast<std::uint8_t>(slot / 10 % 10),
             static_cast<std::uint8_t>(slot % 10) };
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
int daysIn(int y, int m)
{
    static const int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

} // namespace

// An unknown name returns false and leaves out as it was.
bool scenarioFromName(const std::string &name, Scenario &out)
{
    for (const auto &entry : kScenarioNames) {
        if (name == entry.second) {
            out = entry.first;
            return true;
        }
    }
    return false;
}

std::string scenarioName(Scenario s)
{
    for (const auto &entry : kScenarioNames)
        if (entry.first == s)
            return entry.second;
    return {};
}

std::vector<std::string> scenarioNames()
{
    std::vector<std::string> names;
    for (const auto &entry : kScenarioNames)
        names.push_back(entry.second);
    return names;
}

bool isSupportedTestVoltage(int volts)
{
    return volts == 250 || volts == 500 || volts == 1000 || volts == 2500 || volts == 5000;
}

MeterSimulator::MeterSimulator(const SimulatorConfig &config) : m_config(config)
{
    // The draws s + 1 to s + 3 fix this meter's insulation for its whole life, so every reading
    // follows one curve.
    const std::uint64_t s = m_config.seed * 0x100000001B3ull;
    if (m_config.scenario == Scenario::ComparatorFail)
        m_rIns = 20e6 * std::pow(4.0, unit(s + 1)); // 20..80 MOhm
    else
        m_rIns = 2e9 * std::pow(20.0, unit(s + 1)); // 2..40 GOhm
    m_absorption = 10.0 + 15.0 * unit(s + 2);
    m_exponent = 0.45 + 0.25 * unit(s + 3);

    if (m_config.scenario == Scenario::Dump) {
        // Slots count from 1, so a count of 0 leaves the memory empty and kMaxSlot is the highest
        // slot filled.
        const int count = std::clamp(m_config.records, 0, int(kMaxSlot));
        for (int slot = 1; slot <= count; ++slot)
            m_memory[static_cast<std::uint16_t>(slot)] = presetRecord(static_cast<std::uint16_t>(slot));
        m_lastStored = static_cast<std::uint16_t>(count);
    }
}

// The same index and channel always give the same value. Callers use channel 1 for the output
// voltage, 2 for the resistance and 3 for the voltage scenarios, which keeps their noise
// unrelated.
double MeterSimulator::noise(std::uint64_t index, std::uint64_t channel) const
{
    // Roughly normal: the sum of four uniforms, centred, unit variance.
    const std::uint64_t base = splitMix(m_config.seed ^ (index * 0x9E3779B97F4A7C15ull) ^ (channel << 56));
    double sum = 0;
    for (std::uint64_t i = 0; i < 4; ++i)
        sum += unit(base + i);
    // Four uniforms have mean 2 and variance 4/12, hence the shift and the factor. The result
    // stays within about 3.46 either way.
    return (sum - 2.0) * std::sqrt(3.0);
}

double MeterSimulator::resistanceAt(double t) const
{
    // A negative power of zero is infinite, which would make the resistance zero and break the
    // later division by it.
    const double te = std::max(t, 0.5);
    // The absorption current fades as a power of time, so the resistance climbs towards m_rIns.
    // With 2 GOhm, absorption 10 and exponent 0.5, at 100 s the conductance is (1 + 10 * 0.1) /
    // 2e9, which is 1 GOhm.
    const double g = (1.0 + m_absorption * std::pow(te, -m_exponent)) / m_rIns;
    return 1.0 / g;
}

double MeterSimulator::simulatedTime(std::uint64_t index, std::int64_t nowMs) const
{
    // In step mode the wall clock plays no part: reading 3 at 500 ms a step is at 1.5 s. Otherwise
    // 2000 ms at time scale 60 is 120 s.
    if (m_config.stepMs > 0)
        return static_cast<double>(index) * m_config.stepMs / 1000.0;
    if (m_startMs < 0)
        return 0.0;
    return static_cast<double>(nowMs - m_startMs) / 1000.0 * m_config.timeScale;
}

MeterDateTime MeterSimulator::meterTimeAt(double t) const
{
    MeterDateTime d = m_config.clockStart;
    // Counts from midnight of the start day, so whole days fall out of the division: a start at
    // 23:59:50 plus 15 s is 86405 s, one day and 00:00:05. A negative time counts as zero.
    long long total = static_cast<long long>(d.hour) * 3600 + d.minute * 60 + d.second
        + static_cast<long long>(std::floor(std::max(0.0, t)));
    long long days = total / 86400;
    total %= 86400;
    d.hour = static_cast<std::uint8_t>(total / 3600);
    d.minute = static_cast<std::uint8_t>(total / 60 % 60);
    d.second = static_cast<std::uint8_t>(total % 60);
    int year = d.year, month = d.month, day = d.day;
    while (days-- > 0) {
        if (++day > daysIn(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    d.year = static_cast<std::uint16_t>(year);
    d.month = static_cast<std::uint8_t>(month);
    d.day = static_cast<std::uint8_t>(day);
    return d;
}

InsulationReading MeterSimulator::insulationAt(double t, std::uint64_t index) const
{
    InsulationReading r;
    const Scenario sc = m_config.scenario;
    // A negative duration marks a test without an end.
    const double duration = sc == Scenario::Pi ? 600.0 : sc == Scenario::Dar ? 60.0 : -1.0;
    const bool timed = duration > 0;
    // Past the end of a timed test the resistance and the timer stay frozen at the final moment,
    // while meterTime goes on with t.
    const double tm = timed ? std::min(t, duration) : t;

    r.setVoltage = static_cast<std::uint16_t>(m_config.testVoltage);
    // The output voltage rises with a time constant of 0.3 s: about 49 % at the start and 98 %
    // after one second.
    const double ramp = 1.0 - std::exp(-(tm + 0.2) / 0.3);
    const bool finished = timed && t >= duration;
    // The voltage is off once a timed test is over, and the current below follows it to zero.
    const double vOut = finished ? 0.0 : m_config.testVoltage * (1.02 + 0.002 * noise(index, 1)) * ramp;
    r.outputVoltage = static_cast<std::uint16_t>(std::lround(std::max(0.0, vOut)));

    double ohms = resistanceAt(tm) * (1.0 + 0.003 * noise(index, 2));
    // The top of the range grows with the voltage: 2 TOhm at 1000 V, 500 GOhm at 250 V. Beyond it
    // the display shows the limit with a leading '>'.
    const double maxOhms = m_config.testVoltage * 2e9;
    bool over = false;
    if (ohms > maxOhms) {
        ohms = maxOhms;
        over = true;
    }
    const Scaled shown = scaleOhms(ohms);
    r.valueText = over ? ">" + shown.text : shown.text;
    r.unitExponent = shown.exponent;
    r.unitPrefix = shown.prefix;
    r.meterTime = meterTimeAt(t);

    const double current = finished ? 0.0 : std::max(vOut, 0.0) / ohms;
    scaleAmps(current, r.testCurrent, r.currentPrefix);

    if (timed) {
        r.timerRunning = !finished;
        const int elapsed = static_cast<int>(std::floor(tm));
        r.timerMinutes = static_cast<std::uint8_t>(std::min(elapsed / 60, 99));
        r.timerSeconds = static_cast<std::uint8_t>(elapsed % 60);
        // Ratios are sent in hundredths, so 1.35 is 135. They come from the noiseless curve and
        // therefore stay the same on every later reading.
        if (t >= 60.0)
            r.absorptionRatio = static_cast<std::uint16_t>(std::lround(resistanceAt(60) / resistanceAt(30) * 100));
        if (sc == Scenario::Pi && t >= 600.0)
            r.polarizationIndex = static_cast<std::uint16_t>(std::lround(resistanceAt(600) / resistanceAt(60) * 100));
    }

    if (sc == Scenario::ComparatorPass || sc == Scenario::ComparatorFail) {
        r.comparatorOn = true;
        std::copy(std::begin(m_config.limitDigits), std::end(m_config.limitDigits), r.limitDigits.begin());
        r.limitUnit = m_config.limitUnit;
        // Digits 1, 0, 0 with unit 0 make 100 * 1e6, or 100 MOhm.
        const double limit = (m_config.limitDigits[0] * 100 + m_config.limitDigits[1] * 10 + m_config.limitDigits[2])
            * (m_config.limitUnit == 1 ? 1e9 : 1e6);
        // No verdict in the first two seconds; after that a value equal to the limit passes.
        if (tm < 2.0)
            r.compareResult = CompareResult::None;
        else
            r.compareResult = ohms >= limit ? CompareResult::Pass : CompareResult::Fail;
    }
    return r;
}

VoltageReading MeterSimulator::voltageAt(double t, std::uint64_t index) const
{
    VoltageReading r;
    r.dc = m_config.scenario != Scenario::VoltageAc;
    const double volts = r.dc ? 12.6 * (1.0 + 0.004 * noise(index, 3)) : 230.0 * (1.0 + 0.01 * noise(index, 3));
    char text[16];
    // From 99.995 up, two decimals would round to "100.00", so one decimal is used.
    std::snprintf(text, sizeof text, volts >= 99.995 ? "%.1f" : "%.2f", volts);
    r.valueText = text;
    // Taken from the printed text so that number and display agree: "12.63" gives 12630.
    r.millivolts = static_cast<std::int32_t>(std::lround(std::atof(text) * 1000.0));
    r.meterTime = meterTimeAt(t);
    return r;
}

StoredRecord MeterSimulator::presetRecord(std::uint16_t slot) const
{
    StoredRecord r;
    r.slot = slot;
    // Depends on the seed and the slot alone, so a record is the same whatever number of records
    // is preset.
    const std::uint64_t s = splitMix(m_config.seed + slot * 7919ull);
    const double ohms = 5e6 * std::pow(1000.0, unit(s)); // 5 MOhm .. 5 GOhm
    const Scaled shown = scaleOhms(ohms);
    r.valueText = shown.text;
    r.unitExponent = shown.exponent;
    r.unitPrefix = shown.prefix;
    static const std::uint16_t kVoltages[] = { 250, 500, 1000, 2500, 5000 };
    r.setVoltage = kVoltages[splitMix(s + 1) % 5];
    r.outputVoltage = static_cast<std::uint16_t>(std::lround(r.setVoltage * (1.01 + 0.02 * unit(s + 2))));
    // The negative time is clamped to zero, which yields the clock start; only its time of day
    // survives, as the date is replaced below.
    r.meterTime = meterTimeAt(-1.0);
    // A day apart, going back from the clock start.
    MeterDateTime t = m_config.clockStart;
    const int back = static_cast<int>(slot);
    int y = t.year, m = t.month, d = t.day;
    for (int i = 0; i < back; ++i) {
        // Stepping back from the first of a month lands on the last day of the month before, and
        // from January on 31 December of the previous year.
        if (--d < 1) {
            if (--m < 1) {
                m = 12;
                --y;
            }
            d = daysIn(y, m);
        }
    }
    r.meterTime.year = static_cast<std::uint16_t>(y);
    r.meterTime.month = static_cast<std::uint8_t>(m);
    r.meterTime.day = static_cast<std::uint8_t>(d);
    // About three records in ten carry ratios, 1.10 to 1.69 and 1.50 to 3.49.
    if (unit(s + 3) < 0.3) {
        r.absorptionRatio = static_cast<std::uint16_t>(110 + splitMix(s + 4) % 60);
        r.polarizationIndex = static_cast<std::uint16_t>(150 + splitMix(s + 5) % 200);
    }
    return r;
}

// The output may hold several replies, or none while stalled. Frames after the one that triggers
// the hang-up are dropped.
MeterSimulator::Output MeterSimulator::receive(const std::uint8_t *data, std::size_t size, std::int64_t nowMs)
{
    Output out;
    std::vector<Frame> frames;
    m_decoder.feed(data, size, frames);
    for (const Frame &frame : frames) {
        answer(frame, nowMs, out);
        if (out.hangUp)
            break;
    }
    return out;
}

void MeterSimulator::answer(const Frame &frame, std::int64_t nowMs, Output &out)
{
    // Requests that arrive during a stall are lost, not queued, and do not count as replies.
    if (m_stallUntilMs >= 0 && nowMs < m_stallUntilMs)
        return;
    Message request;
    std::string error;
    // A known request type with a body that does not decode is a bad request; any other type is
    // unknown.
    if (!decodeMessage(frame, request, error)) {
        appendReply(Nak { frame.type, static_cast<FrameType>(frame.type) == FrameType::GetReading
                              || static_cast<FrameType>(frame.type) == FrameType::ReadRecord
                              || static_cast<FrameType>(frame.type) == FrameType::ReadMemory
                          ? NakReason::BadRequest
                          : NakReason::UnknownRequest },
                    out, true);
        return;
    }
    if (std::holds_alternative<GetReadingRequest>(request)) {
        sendReading(nowMs, out);
    } else if (const auto *r = std::get_if<ReadRecordRequest>(&request)) {
        const auto it = m_memory.find(r->slot);
        if (it == m_memory.end())
            appendReply(Nak { frame.type, NakReason::SlotEmpty }, out, true);
        else
            appendReply(it->second, out, true);
    } else if (std::holds_alternative<ReadMemoryRequest>(request)) {
        sendDump(out);
    } else {
        // Reached by a message that decodes but is not a request the meter serves.
        appendReply(Nak { frame.type, NakReason::UnknownRequest }, out, true);
    }

    // Checked after the reply, so with a value of 5 the fifth reply still goes out and then
    // silence begins. It happens once per run.
    if (m_config.stallAfter > 0 && !m_stallDone && m_replies >= static_cast<std::uint64_t>(m_config.stallAfter)) {
        m_stallDone = true;
        m_stallUntilMs = nowMs + m_config.stallMs;
    }
    if (m_config.hangupAfter > 0 && m_replies >= static_cast<std::uint64_t>(m_config.hangupAfter))
        out.hangUp = true;
}

void MeterSimulator::sendReading(std::int64_t nowMs, Output &out)
{
    // The simulated test begins with the first reading asked for, not with the start of the
    // program.
    if (m_startMs < 0)
        m_startMs = nowMs;
    const std::uint64_t index = m_readings;
    const double t = simulatedTime(index, nowMs);
    const Scenario sc = m_config.scenario;

    if (sc == Scenario::VoltageDc || sc == Scenario::VoltageAc) {
        appendReply(voltageAt(t, index), out, true);
    } else {
        InsulationReading r = insulationAt(t, index);
        if (sc == Scenario::Memory) {
            // A cycle of 12 readings: 3 and 7 store the current value, 8 to 11 show the last
            // stored record and the rest are live.
            const std::uint64_t phase = index % 12;
            if (phase == 3 || phase == 7) {
                // Slots run from 1 to kMaxSlot and then start again at 1, overwriting the old
                // record.
                m_lastStored = static_cast<std::uint16_t>(m_lastStored % kMaxSlot + 1);
                StoredRecord rec;
                rec.slot = m_lastStored;
                rec.valueText = r.valueText;
                rec.unitExponent = r.unitExponent;
                rec.unitPrefix = r.unitPrefix;
                rec.setVoltage = r.setVoltage;
                rec.outputVoltage = r.outputVoltage;
                rec.meterTime = r.meterTime;
                m_memory[rec.slot] = rec;
                r.storing = true;
                r.storeSlot = digitsOf(rec.slot);
            } else if (phase >= 8 && m_lastStored > 0) {
                const StoredRecord &rec = m_memory[m_lastStored];
                r.loading = true;
                r.loadSlot = digitsOf(rec.slot);
                r.valueText = rec.valueText;
                r.unitExponent = rec.unitExponent;
                r.unitPrefix = rec.unitPrefix;
                r.setVoltage = rec.setVoltage;
                r.outputVoltage = rec.outputVoltage;
                r.meterTime = rec.meterTime;
                // A recalled record holds no current, so the live one is cleared.
                r.testCurrent = 0;
                r.currentPrefix = 0;
            }
        }
        appendReply(r, out, true);
    }
    ++m_readings;

    // The dump follows the triggering reading in the same output, and only once. Because the test
    // comes after the count, 0 acts like 1.
    if (sc == Scenario::Dump && !m_dumpDone && m_readings >= static_cast<std::uint64_t>(std::max(0, m_config.dumpAfter))) {
        m_dumpDone = true;
        sendDump(out);
    }
}

void MeterSimulator::sendDump(Output &out)
{
    constexpr std::size_t kPerBlock = 8;
    std::vector<StoredRecord> all;
    for (const auto &entry : m_memory)
        all.push_back(entry.second);
    MemoryDump block;
    block.total = static_cast<std::uint16_t>(all.size());
    // An empty memory is still answered, with one block of total 0.
    if (all.empty()) {
        appendReply(block, out, false);
        return;
    }
    // 25 records go out as blocks of 8, 8, 8 and 1, with first at 0, 8, 16 and 24 and the same
    // total in each.
    for (std::size_t first = 0; first < all.size(); first += kPerBlock) {
        block.first = static_cast<std::uint16_t>(first);
        block.records.assign(all.begin() + static_cast<std::ptrdiff_t>(first),
                             all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), first + kPerBlock)));
        appendReply(block, out, false);
    }
}

void MeterSimulator::appendReply(const Message &m, Output &out, bool countsAsReply)
{
    // The number this reply will have. Dump blocks pass false: they are neither counted nor
    // damaged, so the fault options keep their rhythm whatever the memory holds.
    const std::uint64_t n = m_replies + 1;
    if (countsAsReply && m_config.garbageEvery > 0 && n % static_cast<std::uint64_t>(m_config.garbageEvery) == 0) {
        const std::uint64_t s = splitMix(m_config.seed ^ (n * 0xD1B54A32D192ED03ull));
        const std::size_t count = 1 + splitMix(s) % 40;
        for (std::size_t i = 0; i < count; ++i) {
            // Now and then a false start of a frame, to exercise the resync.
            const std::uint64_t r = splitMix(s + i + 1);
            out.bytes.push_back(r % 7 == 0 ? kSync0 : r % 11 == 0 ? kSync1 : static_cast<std::uint8_t>(r >> 8));
        }
    }
    std::vector<std::uint8_t> frame = encodeMessage(m);
    // The flip is made after encoding, and XOR with a nonzero value is sure to change the last
    // byte.
    if (countsAsReply && m_config.badCrcEvery > 0 && n % static_cast<std::uint64_t>(m_config.badCrcEvery) == 0
        && !frame.empty())
        frame.back() ^= 0x5A;
    out.bytes.insert(out.bytes.end(), frame.begin(), frame.end());
    if (countsAsReply)
        m_replies = n;
}
