#ifndef K5206_TEST_FAKEBRIDGE_H
#define K5206_TEST_FAKEBRIDGE_H

#include "hiddevice.h"

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

// An in-memory USB-HID-to-UART bridge chip that answers HID reports as the
// chip's interface note describes them: feature reports 0x41 (UART enable),
// 0x42 (FIFO status), 0x43 (purge), 0x46 (part number and version), 0x50
// (UART configuration); interrupt reports 1..63 carry data, byte 0 being the
// count. Unknown and forbidden report IDs fail like a stalled request (-1).
class FakeBridge : public HidDevice
{
public:
    static constexpr std::size_t kFifoSize = 480;

    explicit FakeBridge(unsigned seed = 1);

    int write(const std::uint8_t *data, std::size_t size) override;
    int read(std::uint8_t *data, std::size_t size, int timeoutMs) override;
    int sendFeatureReport(const std::uint8_t *data, std::size_t size) override;
    int getFeatureReport(std::uint8_t *data, std::size_t size) override;
    std::string errorText() const override { return m_error; }

    // Bytes from the meter: they enter the receive FIFO as it has room.
    void meterSends(const std::vector<std::uint8_t> &bytes);
    // Injects a raw input report, whatever its count byte says.
    void queueRawReport(const std::vector<std::uint8_t> &report) { m_rawReports.push_back(report); }

    // Knobs
    bool padReads = false;           // pad input reports to 64 bytes (as on Windows)
    int timeoutsToInject = 0;        // this many reads return 0 although data waits
    bool disconnected = false;       // every operation fails
    bool ignoreConfig = false;       // a Set 0x50 is silently dropped
    bool ignoreEnable = false;       // a Set 0x41 is silently dropped
    std::uint8_t partNumber = 0x0A;
    std::uint8_t version = 0x01;
    // Called with the bytes the UART transmits to the meter.
    std::function<void(const std::vector<std::uint8_t> &)> onTransmit;

    // What happened
    std::vector<std::string> log;    // "set 41 01", "get 46", "write 3", ...
    std::vector<std::uint8_t> transmitted;
    std::vector<std::uint8_t> forbiddenSeen; // IDs of refused feature reports
    std::size_t droppedWhileDisabled = 0;
    bool uartEnabled = false;
    std::vector<std::uint8_t> config;

private:
    int failWith(const std::string &why);
    void fillFifo();

    std::mt19937 m_rng;
    std::deque<std::uint8_t> m_rxFifo;
    std::deque<std::uint8_t> m_line;
    std::deque<std::vector<std::uint8_t>> m_rawReports;
    std::string m_error;
};

// A backend that lists fake bridges and opens them.
class FakeHidBackend : public HidBackend
{
public:
    struct Entry
    {
        std::string path;
        std::function<std::unique_ptr<HidDevice>()> make; // null: access denied
    };
    std::vector<Entry> entries;

    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    std::unique_ptr<HidDevice> open(const std::string &path, std::string &error) override;
};

std::string hexOf(const std::uint8_t *data, std::size_t size);

#endif
