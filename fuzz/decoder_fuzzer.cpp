// libFuzzer target: the meter frame decoder and the message decoder.
//
// The input is split into chunks whose sizes come from the input itself, so
// that every chunking is explored along with the bytes.

#include "protocol/framedecoder.h"
#include "protocol/messages.h"

#include <cstdlib>

using namespace k5206proto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FrameDecoder decoder;
    std::vector<Frame> frames;
    std::size_t pos = 0;
    std::size_t fed = 0;
    std::uint64_t dropped = 0;
    unsigned step = size > 0 ? data[0] : 1;
    while (pos < size) {
        const std::size_t chunk = std::min<std::size_t>(size - pos, 1 + step % 97);
        dropped += decoder.feed(data + pos, chunk, frames);
        fed += chunk;
        step = step * 31 + data[pos];
        pos += chunk;
        if (decoder.buffered() > decoder.bufferCapacity())
            std::abort();
    }
    // Every byte is either in a frame, dropped, or still waiting.
    std::size_t inFrames = 0;
    for (const Frame &f : frames) {
        if (f.payload.size() > kMaxPayload)
            std::abort();
        inFrames += kHeaderSize + f.payload.size() + kCrcSize;
        Message m;
        std::string error;
        if (decodeMessage(f, m, error)) {
            // What decodes must encode to the same frame.
            const std::vector<std::uint8_t> again = encodeMessage(m);
            std::vector<Frame> back;
            FrameDecoder check;
            check.feed(again.data(), again.size(), back);
            if (back.size() != 1 || back[0].type != f.type || back[0].payload != f.payload)
                std::abort();
        }
    }
    if (inFrames + dropped + decoder.buffered() != fed || decoder.stats().bytesDropped != dropped)
        std::abort();
    return 0;
}
