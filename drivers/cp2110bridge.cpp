/*
 * Turns a byte stream into HID reports and back, and configures the chip's UART through feature
 * reports. open() must succeed before data is exchanged: it identifies the chip, writes the
 * settings, then reads them back. Configuration writes pass through setFeature(), which blocks the
 * dangerous report numbers, and configuration reads through getFeature(). The device is borrowed
 * by reference and has to outlive this object; failures are returned with a text in `error`.
 */
#include "cp2110bridge.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hexByte(unsigned v)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", v & 0xFFu);
    return text;
}

} // namespace

bool Cp2110Bridge::isForbiddenFeature(std::uint8_t id)
{
    // 0x40 resets the chip; 0x47 and 0x60..0x66 write its one-time
    // programmable fields (lock bytes, identifiers, strings).
    return id == 0x40 || id == 0x47 || (id >= 0x60 && id <= 0x66);
}

// Builds the 9-byte report with the baud rate in big-endian order: 9600 is 0x2580, so the defaults
// give 50 00 00 25 80 00 00 03 00. open() compares the chip's answer with these same bytes.
std::vector<std::uint8_t> Cp2110Bridge::configReport(const UartConfig &c)
{
    return { ReportUartConfig,
             static_cast<std::uint8_t>(c.baudRate >> 24), static_cast<std::uint8_t>(c.baudRate >> 16),
             static_cast<std::uint8_t>(c.baudRate >> 8), static_cast<std::uint8_t>(c.baudRate),
             c.parity, c.flowControl, c.dataBits, c.stopBits };
}

bool Cp2110Bridge::setFeature(const std::uint8_t *report, std::size_t size, std::string &error)
{
    // Checked first because the next test reads report[0].
    if (size == 0 || size > kReportSize) {
        error = "feature report of bad size";
        return false;
    }
    if (isForbiddenFeature(report[0])) {
        error = "refused to send feature report " + hexByte(report[0]);
        return false;
    }
    if (m_device.sendFeatureReport(report, size) < 0) {
        error = "setting report " + hexByte(report[0]) + " failed: " + m_device.errorText();
        return false;
    }
    return true;
}

int Cp2110Bridge::getFeature(std::uint8_t id, std::uint8_t *report, std::string &error)
{
    // Zeroing keeps stale bytes out of a short answer: open() prints report[1] even when the chip
    // returned fewer than two bytes.
    std::fill(report, report + kReportSize, 0);
    report[0] = id;
    const int got = m_device.getFeatureReport(report, kReportSize);
    if (got < 0) {
        error = "reading report " + hexByte(id) + " failed: " + m_device.errorText();
        return -1;
    }
    if (got < 1 || report[0] != id) {
        error = "report " + hexByte(id) + " came back as something else";
        return -1;
    }
    return got;
}

bool Cp2110Bridge::purge(std::uint8_t which, std::string &error)
{
    const std::uint8_t report[] = { ReportPurge, which };
    return setFeature(report, sizeof report, error);
}

bool Cp2110Bridge::isUartEnabled(bool &enabled, std::string &error)
{
    std::uint8_t report[kReportSize];
    const int got = getFeature(ReportUartEnable, report, error);
    if (got < 0)
        return false;
    if (got < 2) {
        error = "UART enable report too short";
        return false;
    }
    // Only 0x01 counts as enabled; any other value reads as off.
    enabled = report[1] == 0x01;
    return true;
}

bool Cp2110Bridge::open(const UartConfig &config, std::string &error)
{
    std::uint8_t report[kReportSize];

    // The part is identified before anything is written, so a different chip is left unconfigured.
    int got = getFeature(ReportVersion, report, error);
    if (got < 0)
        return false;
    if (got < 3 || report[1] != kPartNumber) {
        error = "the device is not the expected bridge chip (part number " + hexByte(report[1]) + ")";
        return false;
    }
    m_version = report[2];

    const std::vector<std::uint8_t> wanted = configReport(config);
    if (!setFeature(wanted.data(), wanted.size(), error))
        return false;

    const std::uint8_t enable[] = { ReportUartEnable, 0x01 };
    if (!setFeature(enable, sizeof enable, error))
        return false;
    if (!purge(PurgeBoth, error))
        return false;

    // Set reports are never acknowledged: read both back.
    got = getFeature(ReportUartConfig, report, error);
    if (got < 0)
        return false;
    // The answer may be longer than the 9 bytes sent, but not shorter; only those 9 are compared.
    if (got < static_cast<int>(wanted.size()) || !std::equal(wanted.begin(), wanted.end(), report)) {
        error = "the bridge did not take the UART configuration";
        return false;
    }
    bool enabled = false;
    if (!isUartEnabled(enabled, error))
        return false;
    if (!enabled) {
        error = "the bridge did not enable its UART";
        return false;
    }
    return true;
}

void Cp2110Bridge::close()
{
    // Sent directly and with the result ignored, since the device may already be gone.
    const std::uint8_t disable[] = { ReportUartEnable, 0x00 };
    m_device.sendFeatureReport(disable, sizeof disable);
}

bool Cp2110Bridge::write(const std::uint8_t *data, std::size_t size, std::string &error)
{
    std::uint8_t report[kReportSize];
    while (size > 0) {
        // The first byte of a data report is its length, which leaves 63 for data: 150 bytes go
        // out as 63, 63 and 24. If a later report fails, the earlier ones have already been sent.
        const std::size_t chunk = std::min(size, kMaxDataPerReport);
        report[0] = static_cast<std::uint8_t>(chunk);
        std::copy(data, data + chunk, report + 1);
        if (m_device.write(report, chunk + 1) < 0) {
            error = "writing to the bridge failed: " + m_device.errorText();
            return false;
        }
        data += chunk;
        size -= chunk;
    }
    return true;
}

int Cp2110Bridge::read(std::vector<std::uint8_t> &out, int timeoutMs, std::string &error)
{
    // Bounded so that a chatty device cannot keep the caller here for long.
    constexpr int kMaxReportsPerCall = 64;
    std::uint8_t report[kReportSize];
    int total = 0;
    for (int i = 0; i < kMaxReportsPerCall; ++i) {
        // Only the first read may wait; the rest collect what is already queued. On an error,
        // bytes from earlier reports stay in `out` although the result is -1.
        const int got = m_device.read(report, kReportSize, i == 0 ? timeoutMs : 0);
        if (got < 0) {
            error = "reading from the bridge failed: " + m_device.errorText();
            return -1;
        }
        if (got == 0)
            break;
        // Byte 0 is the count; some platforms pad the report, so the
        // returned length only bounds it.
        std::size_t count = report[0];
        // `got` is at least 1 here, so the subtraction cannot wrap. A count of 10 in a padded
        // 64-byte report yields 10 bytes; a count of 20 with got = 11 is malformed and is cut to
        // the 10 present.
        const std::size_t present = static_cast<std::size_t>(got) - 1;
        if (count > kMaxDataPerReport || count > present) {
            ++m_malformedReports;
            count = std::min({ count, present, kMaxDataPerReport });
        }
        if (count == 0)
            break;
        out.insert(out.end(), report + 1, report + 1 + count);
        total += static_cast<int>(count);
    }
    return total;
}
