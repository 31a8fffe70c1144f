#ifndef K5206_PROTOCOL_CRC16_H
#define K5206_PROTOCOL_CRC16_H

#include <cstddef>
#include <cstdint>

namespace k5206proto {

// CRC-16 with polynomial 0x1021, initial value 0xFFFF, no reflection and no
// final XOR. "123456789" gives 0x29B1.
std::uint16_t crc16(const std::uint8_t *data, std::size_t size, std::uint16_t crc = 0xFFFF);

} // namespace k5206proto

#endif
