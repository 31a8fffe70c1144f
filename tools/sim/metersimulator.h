#ifndef K5206_METERSIMULATOR_H
#define K5206_METERSIMULATOR_H

#include "protocol/framedecoder.h"
#include "protocol/messages.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the simulated meter is doing.
enum class Scenario {
    Insulation,     // a plain insulation test, resistance climbing by dielectric absorption
    Pi,             // a timed 10-minute test: absorption ratio at 1 min, polarization index at 10 min
    Dar,            // a timed 1-minute test: absorption ratio at 1 min
    ComparatorPass, // comparator on, insulation well above the limit
    ComparatorFail, // comparator on, insulation below the limit
    Memory,         // readings stored to memory slots and recalled
    VoltageDc,
    VoltageAc,
    Dump,           // live readings, then an upload of the stored records
};

bool scenarioFromName(const std::string &name, Scenario &out);
std::string scenarioName(Scenario s);
std::vector<std::string> scenarioNames();

struct SimulatorConfig
{
    Scenario scenario = Scenario::Insulation;
    int testVoltage = 1000;        // 250, 500, 1000, 2500 or 5000 V
    std::uint64_t seed = 1;
    double timeScale = 1.0;        // simulated seconds per real second
    int stepMs = 0;                // > 0: each reading advances the simulated clock by this much instead
    int records = 25;              // records in memory for the dump
    int dumpAfter = 3;             // readings before the meter uploads its memory (Dump)
    std::uint8_t limitDigits[3] = { 1, 0, 0 }; // comparator limit
    std::uint8_t limitUnit = 0;    // 0 M, 1 G
    // Faults; 0 switches one off.
    int garbageEvery = 0;          // line noise before every n-th reply
    int badCrcEvery = 0;           // every n-th reply with a damaged checksum
    int stallAfter = 0;            // after n replies, stop answering ...
    int stallMs = 3000;            // ... for this long
    int hangupAfter = 0;           // after n replies, hang up
    k5206proto::MeterDateTime clockStart { 2025, 3, 14, 9, 30, 0 };
};

bool isSupportedTestVoltage(int volts);

// The meter's side of the protocol, free of any I/O: bytes from the PC go in,
// bytes for the PC come out. Every value is a function of the seed, the
// simulated time and the number of the reading.
class MeterSimulator
{
public:
    struct Output
    {
        std::vector<std::uint8_t> bytes;
        bool hangUp = false;
    };

    explicit MeterSimulator(const SimulatorConfig &config);

    // Bytes received from the PC at `nowMs` milliseconds of real time.
    Output receive(const std::uint8_t *data, std::size_t size, std::int64_t nowMs);

    // The reading number `index` at simulated second `t` (no side effects).
    k5206proto::InsulationReading insulationAt(double t, std::uint64_t index) const;
    k5206proto::VoltageReading voltageAt(double t, std::uint64_t index) const;
    // Memory record `slot` as preloaded for the dump.
    k5206proto::StoredRecord presetRecord(std::uint16_t slot) const;
    // The true (noise-free) resistance in ohms at simulated second `t`.
    double resistanceAt(double t) const;

    // Simulated seconds of reading `index` received at `nowMs`.
    double simulatedTime(std::uint64_t index, std::int64_t nowMs) const;

    std::uint64_t readingsSent() const { return m_readings; }
    const SimulatorConfig &config() const { return m_config; }
    const std::map<std::uint16_t, k5206proto::StoredRecord> &memory() const { return m_memory; }

private:
    void answer(const k5206proto::Frame &frame, std::int64_t nowMs, Output &out);
    void sendReading(std::int64_t nowMs, Output &out);
    void sendDump(Output &out);
    void appendReply(const k5206proto::Message &m, Output &out, bool countsAsReply);
    k5206proto::MeterDateTime meterTimeAt(double t) const;
    double noise(std::uint64_t index, std::uint64_t channel) const;

    SimulatorConfig m_config;
    k5206proto::FrameDecoder m_decoder;
    std::map<std::uint16_t, k5206proto::StoredRecord> m_memory;
    std::uint16_t m_lastStored = 0;
    // Insulation model: 1/R(t) = 1/R_ins + (k/R_ins) * t^-n
    double m_rIns = 0;
    double m_absorption = 0;
    double m_exponent = 0;
    std::uint64_t m_readings = 0;
    std::uint64_t m_replies = 0;
    std::int64_t m_startMs = -1;
    std::int64_t m_stallUntilMs = -1;
    bool m_stallDone = false;
    bool m_dumpDone = false;
};

#endif
