#ifndef K5206_CP2110BRIDGE_H
#define K5206_CP2110BRIDGE_H

#include "hiddevice.h"

#include <cstdint>
#include <string>
#include <vector>

// The UART side of the USB-HID-to-UART bridge chip, spoken through its HID
// reports: feature reports configure it, interrupt reports 1..63 carry data.
class Cp2110Bridge
{
public:
    static constexpr std::uint16_t kVendorId = 0x10C4;
    static constexpr std::uint16_t kProductId = 0xEA80;
    static constexpr std::size_t kReportSize = 64;
    static constexpr std::size_t kMaxDataPerReport = 63;
    static constexpr std::uint8_t kPartNumber = 0x0A;

    enum Report : std::uint8_t {
        ReportUartEnable = 0x41,
        ReportFifoStatus = 0x42,
        ReportPurge = 0x43,
        ReportVersion = 0x46,
        ReportUartConfig = 0x50,
    };
    enum Purge : std::uint8_t { PurgeTx = 0x01, PurgeRx = 0x02, PurgeBoth = 0x03 };

    struct UartConfig
    {
        std::uint32_t baudRate = 9600;
        std::uint8_t parity = 0x00;   // none
        std::uint8_t flowControl = 0x00; // none
        std::uint8_t dataBits = 0x03; // 8 bits
        std::uint8_t stopBits = 0x00; // 1 bit
    };

    explicit Cp2110Bridge(HidDevice &device) : m_device(device) {}

    // Checks the part, writes and verifies the UART configuration, enables
    // the UART and purges both FIFOs.
    bool open(const UartConfig &config, std::string &error);
    // Disables the UART; harmless when the device has gone.
    void close();

    // Sends `size` bytes in data reports of at most 63 bytes.
    bool write(const std::uint8_t *data, std::size_t size, std::string &error);
    // Appends the received bytes to `out`. Waits at most timeoutMs for the
    // first report and takes what follows without waiting. Returns the
    // number of bytes appended, or -1 when the device failed.
    int read(std::vector<std::uint8_t> &out, int timeoutMs, std::string &error);

    bool purge(std::uint8_t which, std::string &error);
    bool isUartEnabled(bool &enabled, std::string &error);

    // Sends a feature report; refuses the reset and the one-time
    // programmable reports, which this driver must never send.
    bool setFeature(const std::uint8_t *report, std::size_t size, std::string &error);
    // Reads feature report `id` into `report` (64 bytes); returns its length or -1.
    int getFeature(std::uint8_t id, std::uint8_t *report, std::string &error);

    static bool isForbiddenFeature(std::uint8_t id);
    static std::vector<std::uint8_t> configReport(const UartConfig &config);

    int version() const { return m_version; }
    // Reports whose byte count did not fit the report; their data was cut.
    std::uint64_t malformedReports() const { return m_malformedReports; }

private:
    HidDevice &m_device;
    int m_version = -1;
    std::uint64_t m_malformedReports = 0;
};

#endif
