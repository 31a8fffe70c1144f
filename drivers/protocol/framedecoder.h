#ifndef K5206_PROTOCOL_FRAMEDECODER_H
#define K5206_PROTOCOL_FRAMEDECODER_H

#include "frame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k5206proto {

// What the decoder has thrown away since it was made or reset.
struct DecoderStats
{
    std::uint64_t frames = 0;        // good frames delivered
    std::uint64_t bytesDropped = 0;  // bytes that were not part of a good frame
    std::uint64_t badCrc = 0;        // candidate frames whose checksum failed
    std::uint64_t badLength = 0;     // candidate frames announcing more than the payload limit
    std::uint64_t badVersion = 0;    // candidate frames of another protocol version
};

// Cuts a byte stream into frames.
//
// Bytes may arrive in any chunking. Anything that is not a frame with a good
// checksum is dropped one byte at a time, so a real frame that starts inside
// a damaged one is still found. The decoder never holds more than
// bufferCapacity() bytes, whatever it is fed.
class FrameDecoder
{
public:
    explicit FrameDecoder(std::size_t maxPayload = kMaxPayload);

    // Consumes all `size` bytes and appends every complete good frame to
    // `frames`. Returns how many bytes were dropped during this call.
    std::size_t feed(const std::uint8_t *data, std::size_t size, std::vector<Frame> &frames);

    // Forgets a partial frame; the statistics stay.
    void clear();
    void resetStats() { m_stats = {}; }

    const DecoderStats &stats() const { return m_stats; }
    std::size_t buffered() const { return m_buffer.size() - m_start; }
    std::size_t bufferCapacity() const { return m_capacity; }
    std::size_t maxPayload() const { return m_maxPayload; }

private:
    std::size_t parse(std::vector<Frame> &frames);
    void compact();

    std::size_t m_maxPayload;
    std::size_t m_capacity;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
    DecoderStats m_stats;
};

} // namespace k5206proto

#endif
