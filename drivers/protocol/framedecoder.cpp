/*
 * Collects incoming bytes in a bounded buffer and cuts checked frames out of it. feed() alternates
 * between topping up the buffer and parsing; m_start marks how far parsing has got, and compact()
 * reclaims the space before it. An incomplete frame stays buffered until a later call completes
 * it.
 */
#include "framedecoder.h"

#include "crc16.h"

#include <algorithm>
#include <cstring>

namespace k5206proto {

// Limits above kMaxPayload are lowered to it. The buffer holds two largest frames: for 1024
// payload bytes, 2 * (6 + 1024 + 2) = 2064.
FrameDecoder::FrameDecoder(std::size_t maxPayload)
    : m_maxPayload(std::min(maxPayload, kMaxPayload))
    , m_capacity(2 * (kHeaderSize + m_maxPayload + kCrcSize))
{
    m_buffer.reserve(m_capacity);
}

void FrameDecoder::clear()
{
    m_buffer.clear();
    m_start = 0;
}

void FrameDecoder::compact()
{
    if (m_start == 0)
        return;
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
    m_start = 0;
}

std::size_t FrameDecoder::feed(const std::uint8_t *data, std::size_t size, std::vector<Frame> &frames)
{
    std::size_t dropped = 0;
    while (size > 0) {
        // Room is worked out from the buffer's size, so consumed bytes must be removed first.
        compact();
        // After parse() at most one partial frame is left, which is shorter
        // than a whole frame, so there is always room for more input.
        const std::size_t room = m_capacity - m_buffer.size();
        const std::size_t take = std::min(size, room);
        m_buffer.insert(m_buffer.end(), data, data + take);
        data += take;
        size -= take;
        dropped += parse(frames);
    }
    return dropped;
}

std::size_t FrameDecoder::parse(std::vector<Frame> &frames)
{
    std::size_t dropped = 0;
    const std::uint8_t *buf = m_buffer.data();
    const std::size_t end = m_buffer.size();

    auto dropOne = [&]() {
        ++m_start;
        ++dropped;
    };

    while (m_start < end) {
        const std::size_t avail = end - m_start;
        const std::uint8_t *p = buf + m_start;
        if (p[0] != kSync0) {
            const void *next = std::memchr(p, kSync0, avail);
            const std::size_t skip = next ? static_cast<std::size_t>(static_cast<const std::uint8_t *>(next) - p)
                                          : avail;
            m_start += skip;
            dropped += skip;
            continue;
        }
        // Running out of bytes here or below is not an error; the candidate waits for more input.
        if (avail < 2)
            break;
        if (p[1] != kSync1) {
            // Only one byte goes, because the second may be the real start, as in AA AA 55.
            dropOne();
            continue;
        }
        if (avail < 3)
            break;
        if (p[2] != kVersion) {
            ++m_stats.badVersion;
            dropOne();
            continue;
        }
        if (avail < kHeaderSize)
            break;
        const std::size_t length = static_cast<std::size_t>(p[4]) | (static_cast<std::size_t>(p[5]) << 8);
        // Refused before waiting for the payload, since a false length could stall the stream or
        // exceed the buffer.
        if (length > m_maxPayload) {
            ++m_stats.badLength;
            dropOne();
            continue;
        }
        const std::size_t total = kHeaderSize + length + kCrcSize;
        if (avail < total)
            break;
        const std::uint16_t expected = static_cast<std::uint16_t>(p[kHeaderSize + length])
            | static_cast<std::uint16_t>(p[kHeaderSize + length + 1] << 8);
        // The sum starts after the sync bytes. On a mismatch the search resumes one byte further
        // on, inside the rejected candidate.
        if (crc16(p + 2, kHeaderSize - 2 + length) != expected) {
            ++m_stats.badCrc;
            dropOne();
            continue;
        }
        Frame frame;
        frame.version = p[2];
        frame.type = p[3];
        // The payload is copied, so the frame stays valid when the buffer is reused.
        frame.payload.assign(p + kHeaderSize, p + kHeaderSize + length);
        frames.push_back(std::move(frame));
        ++m_stats.frames;
        m_start += total;
    }

    m_stats.bytesDropped += dropped;
    if (m_start == end) {
        m_buffer.clear();
        m_start = 0;
    }
    return dropped;
}

} // namespace k5206proto
