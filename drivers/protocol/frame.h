#ifndef K5206_PROTOCOL_FRAME_H
#define K5206_PROTOCOL_FRAME_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k5206proto {

// A frame on the wire:
//   AA 55 | version | type | length (u16 LE) | payload (length bytes) | CRC-16 (u16 LE)
// The CRC covers version, type, length and payload.
constexpr std::uint8_t kSync0 = 0xAA;
constexpr std::uint8_t kSync1 = 0x55;
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kCrcSize = 2;
constexpr std::size_t kMaxPayload = 1024;
constexpr std::size_t kMaxFrameSize = kHeaderSize + kMaxPayload + kCrcSize;

enum class FrameType : std::uint8_t {
    // PC to meter
    GetReading = 0x01,
    ReadRecord = 0x02,
    ReadMemory = 0x03,
    // Meter to PC
    InsulationReading = 0x81,
    VoltageReading = 0x82,
    StoredRecord = 0x83,
    MemoryDump = 0x84,
    Nak = 0x8F,
};

struct Frame
{
    std::uint8_t version = kVersion;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

// Appends one complete frame to `out`. Returns false, and appends nothing,
// when the payload is longer than kMaxPayload.
bool appendFrame(std::vector<std::uint8_t> &out, std::uint8_t type,
                 const std::uint8_t *payload, std::size_t size);

inline bool appendFrame(std::vector<std::uint8_t> &out, FrameType type,
                        const std::vector<std::uint8_t> &payload)
{
    return appendFrame(out, static_cast<std::uint8_t>(type), payload.data(), payload.size());
}

inline std::vector<std::uint8_t> encodeFrame(FrameType type, const std::vector<std::uint8_t> &payload = {})
{
    std::vector<std::uint8_t> out;
    appendFrame(out, type, payload);
    return out;
}

} // namespace k5206proto

#endif
