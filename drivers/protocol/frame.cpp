/*
 * Builds frames at the end of a buffer that may already hold others, checking the size before
 * touching it.
 */
#include "frame.h"

#include "crc16.h"

namespace k5206proto {

bool appendFrame(std::vector<std::uint8_t> &out, std::uint8_t type,
                 const std::uint8_t *payload, std::size_t size)
{
    if (size > kMaxPayload)
        return false;
    const std::size_t start = out.size();
    out.reserve(start + kHeaderSize + size + kCrcSize);
    out.push_back(kSync0);
    out.push_back(kSync1);
    out.push_back(kVersion);
    out.push_back(type);
    // Low byte first: 300 is stored as 2C 01.
    out.push_back(static_cast<std::uint8_t>(size & 0xFF));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.insert(out.end(), payload, payload + size);
    // Skips this frame's two sync bytes; an empty payload leaves four bytes to sum.
    const std::uint16_t crc = crc16(out.data() + start + 2, kHeaderSize - 2 + size);
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    return true;
}

} // namespace k5206proto
