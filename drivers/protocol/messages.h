#ifndef K5206_PROTOCOL_MESSAGES_H
#define K5206_PROTOCOL_MESSAGES_H

#include "frame.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace k5206proto {

// Field sizes of the fixed-size payloads (all little-endian).
constexpr std::size_t kValueTextSize = 8;
constexpr std::size_t kDateTimeSize = 7;
constexpr std::size_t kInsulationReadingSize = 47;
constexpr std::size_t kVoltageReadingSize = 20;
constexpr std::size_t kStoredRecordSize = 27;
constexpr std::size_t kMemoryDumpHeaderSize = 5;
constexpr std::size_t kMaxRecordsPerDump = (kMaxPayload - kMemoryDumpHeaderSize) / kStoredRecordSize;
constexpr std::uint16_t kMaxSlot = 999;

// The meter's clock. All zero when the meter's clock is not set.
struct MeterDateTime
{
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    bool operator==(const MeterDateTime &o) const
    {
        return year == o.year && month == o.month && day == o.day && hour == o.hour
            && minute == o.minute && second == o.second;
    }
};

using SlotDigits = std::array<std::uint8_t, 3>; // hundreds, tens, units

enum class CompareResult : std::uint8_t { Invalid = 0, Pass = 1, Fail = 2, None = 3 };
enum class NakReason : std::uint8_t { UnknownRequest = 1, BadRequest = 2, Busy = 3, SlotEmpty = 4 };

// Unit prefix letters as they travel: 0 for none, else the ASCII letter
// ('k', 'M', 'G', 'T' for resistance; 'p', 'n', 'u', 'm' for current).
struct InsulationReading
{
    std::string valueText;          // as displayed, e.g. "12.5" or ">10.0"
    std::int8_t unitExponent = 0;   // power of 1000 of the ohm
    char unitPrefix = 0;
    std::uint16_t setVoltage = 0;   // V
    std::uint16_t outputVoltage = 0; // V
    MeterDateTime meterTime;
    bool storing = false;
    SlotDigits storeSlot {};
    bool loading = false;
    SlotDigits loadSlot {};
    bool timerRunning = false;
    std::uint8_t timerMinutes = 0;
    std::uint8_t timerSeconds = 0;
    bool comparatorOn = false;
    std::array<std::uint8_t, 3> limitDigits {};
    std::uint8_t limitUnit = 0;     // 1: G, 0: M
    CompareResult compareResult = CompareResult::None;
    std::uint16_t absorptionRatio = 0;    // x100, 0 absent
    std::uint16_t polarizationIndex = 0;  // x100, 0 absent
    std::uint32_t testCurrent = 0;  // thousandths of the prefixed ampere
    char currentPrefix = 0;
};

struct VoltageReading
{
    std::string valueText;
    std::int32_t millivolts = 0;
    bool dc = true;
    MeterDateTime meterTime;
};

struct StoredRecord
{
    std::uint16_t slot = 0;
    std::string valueText;
    std::int8_t unitExponent = 0;
    char unitPrefix = 0;
    std::uint16_t setVoltage = 0;
    std::uint16_t outputVoltage = 0;
    MeterDateTime meterTime;
    std::uint16_t absorptionRatio = 0;
    std::uint16_t polarizationIndex = 0;
};

// One block of a memory upload; a whole upload is `total` records sent in
// blocks with rising `first`.
struct MemoryDump
{
    std::uint16_t total = 0;
    std::uint16_t first = 0;
    std::vector<StoredRecord> records;
};

struct Nak
{
    std::uint8_t requestType = 0;
    NakReason reason = NakReason::UnknownRequest;
};

struct GetReadingRequest {};
struct ReadRecordRequest { std::uint16_t slot = 0; };
struct ReadMemoryRequest {};

using Message = std::variant<GetReadingRequest, ReadRecordRequest, ReadMemoryRequest,
                             InsulationReading, VoltageReading, StoredRecord, MemoryDump, Nak>;

// Payload encoders. The text fields are cut to kValueTextSize bytes.
std::vector<std::uint8_t> encodePayload(const InsulationReading &m);
std::vector<std::uint8_t> encodePayload(const VoltageReading &m);
std::vector<std::uint8_t> encodePayload(const StoredRecord &m);
std::vector<std::uint8_t> encodePayload(const MemoryDump &m);
std::vector<std::uint8_t> encodePayload(const Nak &m);
std::vector<std::uint8_t> encodePayload(const ReadRecordRequest &m);

// The frame type that carries `m`.
FrameType frameTypeOf(const Message &m);

// A whole frame for `m`; empty when the payload would not fit.
std::vector<std::uint8_t> encodeMessage(const Message &m);

// Checks and decodes the payload of `frame`. On failure returns false and
// says why in `error`; `out` is then unspecified.
bool decodeMessage(const Frame &frame, Message &out, std::string &error);

// True when `text` is a value text a meter may show: 1..8 printable ASCII
// characters with at least one digit.
bool isValidValueText(const std::string &text);

} // namespace k5206proto

#endif
