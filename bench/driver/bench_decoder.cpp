// Decoder throughput on one core: frames per second through the frame
// decoder alone and through frame and message decoding, for a clean stream
// and for one with line noise, fed in the 63-byte pieces the bridge delivers.

#include "protocol/framedecoder.h"
#include "protocol/messages.h"

#include <chrono>
#include <cstdio>
#include <random>

using namespace k5206proto;

namespace {

// Builds the input in memory, three insulation frames and then one voltage frame, so 200,000
// frames hold 50,000 voltage ones. When noisy, eight random bytes go in ahead of frames 0, 10, 20
// and so on; they fall between frames, never inside one.
std::vector<std::uint8_t> makeStream(std::size_t frames, bool noisy)
{
    InsulationReading r;
    r.valueText = "12.5";
    r.unitExponent = 2;
    r.unitPrefix = 'M';
    r.setVoltage = 1000;
    r.outputVoltage = 1013;
    r.meterTime = { 2025, 3, 14, 9, 30, 5 };
    r.testCurrent = 81060;
    r.currentPrefix = 'u';
    VoltageReading v;
    v.valueText = "230.4";
    v.millivolts = 230400;
    v.dc = false;

    // The fixed seed gives the same noise on each run, so that results can be compared.
    std::mt19937 rng(1);
    std::vector<std::uint8_t> stream;
    for (std::size_t i = 0; i < frames; ++i) {
        // Runs from 1000 to 1029 and starts over, so that insulation frames in a row differ.
        r.outputVoltage = static_cast<std::uint16_t>(1000 + i % 30);
        const std::vector<std::uint8_t> f = i % 4 == 3 ? encodeMessage(v) : encodeMessage(r);
        if (noisy && i % 10 == 0)
            for (int k = 0; k < 8; ++k)
                stream.push_back(static_cast<std::uint8_t>(rng()));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

struct Result
{
    double seconds;
    std::size_t frames;
    std::size_t messages;
};

Result run(const std::vector<std::uint8_t> &stream, bool decodeMessages, int rounds)
{
    Result result { 0, 0, 0 };
    std::vector<Frame> frames;
    frames.reserve(64);
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        // A new decoder per round, so that nothing left over from the end of the stream is joined
        // to its start.
        FrameDecoder decoder;
        for (std::size_t pos = 0; pos < stream.size(); pos += 63) {
            // The size added below must count this piece's frames alone; clearing keeps the
            // reserved capacity.
            frames.clear();
            // The last piece may be shorter: 130 bytes are fed as 63, 63 and 4.
            decoder.feed(stream.data() + pos, std::min<std::size_t>(63, stream.size() - pos), frames);
            result.frames += frames.size();
            if (decodeMessages) {
                for (const Frame &f : frames) {
                    Message m;
                    std::string error;
                    if (decodeMessage(f, m, error))
                        ++result.messages;
                }
            }
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

int main()
{
    constexpr std::size_t kFrames = 200000;
    constexpr int kRounds = 5;
    std::printf("decoder throughput, %zu frames x %d rounds, fed in 63-byte pieces\n", kFrames, kRounds);
    for (bool noisy : { false, true }) {
        // Built outside run(), so encoding is not timed and both modes decode the same bytes.
        const std::vector<std::uint8_t> stream = makeStream(kFrames, noisy);
        for (bool messages : { false, true }) {
            const Result r = run(stream, messages, kRounds);
            // The frame rate counts frames the decoder delivered, the MB rate bytes fed, noise
            // included.
            std::printf("  %-6s %-17s %12.0f frames/s  %8.1f MB/s\n", noisy ? "noisy" : "clean",
                        messages ? "frames+messages" : "frames only", r.frames / r.seconds,
                        stream.size() * double(kRounds) / r.seconds / 1e6);
        }
    }
    // For scale: a meter at 9600 baud sends at most about 17 reading frames a second.
    return 0;
}
