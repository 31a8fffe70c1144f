/*
 * Simulates the bridge in memory. Bytes from the meter wait in a line queue of any length, move
 * into the 480-byte FIFO as it has room, and leave through read() as input reports. Feature
 * reports switch the UART, clear the FIFO or replace the stored configuration, while the public
 * knobs make chosen steps fail or do nothing. Operations check for disconnection before anything
 * else, and failures pass through failWith(), whose text stays until the next failure replaces it.
 */
#include "fakebridge.h"

#include <algorithm>
#include <cstdio>

std::string hexOf(const std::uint8_t *data, std::size_t size)
{
    std::string out;
    char byte[4];
    for (std::size_t i = 0; i < size; ++i) {
        // The separator goes in front of each byte but the first, so { 0x41, 0x01 } gives "41 01".
        // The longest piece, a space, two digits and the terminator, fills the four-byte buffer
        // exactly.
        std::snprintf(byte, sizeof byte, i ? " %02x" : "%02x", data[i]);
        out += byte;
    }
    return out;
}

FakeBridge::FakeBridge(unsigned seed) : m_rng(seed)
{
    // Power-on configuration: 115200 baud, 8N1, UART disabled.
    config = { 0x50, 0x00, 0x01, 0xC2, 0x00, 0x00, 0x00, 0x03, 0x00 };
}

int FakeBridge::failWith(const std::string &why)
{
    m_error = why;
    return -1;
}

void FakeBridge::meterSends(const std::vector<std::uint8_t> &bytes)
{
    m_line.insert(m_line.end(), bytes.begin(), bytes.end());
    fillFifo();
}

void FakeBridge::fillFifo()
{
    // Whatever finds no room stays in m_line and moves up on a later read. A purge clears m_rxFifo
    // only, so it does not reach these bytes.
    while (!m_line.empty() && m_rxFifo.size() < kFifoSize) {
        m_rxFifo.push_back(m_line.front());
        m_line.pop_front();
    }
}

int FakeBridge::write(const std::uint8_t *data, std::size_t size)
{
    if (disconnected)
        return failWith("device disconnected");
    // The buffer may be longer than the count byte says, as with padded reports; only the first
    // data[0] bytes after it are used.
    if (size < 2 || data[0] < 1 || data[0] > 63 || size < std::size_t(data[0]) + 1)
        return failWith("bad output report");
    log.push_back("write " + std::to_string(data[0]));
    const std::vector<std::uint8_t> bytes(data + 1, data + 1 + data[0]);
    // A disabled UART still accepts the report and returns success, so the loss shows only in
    // droppedWhileDisabled.
    if (!uartEnabled) {
        droppedWhileDisabled += bytes.size();
        return static_cast<int>(size);
    }
    transmitted.insert(transmitted.end(), bytes.begin(), bytes.end());
    // Runs inside write(), so a callback that calls meterSends() has its reply waiting before the
    // caller's next read.
    if (onTransmit)
        onTransmit(bytes);
    return static_cast<int>(size);
}

int FakeBridge::read(std::uint8_t *data, std::size_t size, int)
{
    if (disconnected)
        return failWith("device disconnected");
    // Checked before any queue is touched, so an injected timeout delays data but loses none.
    if (timeoutsToInject > 0) {
        --timeoutsToInject;
        return 0;
    }
    std::fill(data, data + size, 0);
    // Raw reports go ahead of FIFO data and are delivered even while the UART is disabled.
    if (!m_rawReports.empty()) {
        const std::vector<std::uint8_t> report = m_rawReports.front();
        m_rawReports.pop_front();
        const std::size_t n = std::min(size, report.size());
        std::copy(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(n), data);
        return static_cast<int>(padReads ? std::min<std::size_t>(size, 64) : n);
    }
    fillFifo();
    if (!uartEnabled || m_rxFifo.empty())
        return 0;
    // Random lengths of 1 to 63 make the reader cope with any split, and the seed makes a split
    // repeatable. The last bound leaves room for the count byte. With 200 bytes waiting and a draw
    // of 9, the chunk is 10 and the result 11, or 64 when padded.
    const std::size_t chunk = std::min({ m_rxFifo.size(), std::size_t(1 + m_rng() % 63), size - 1 });
    data[0] = static_cast<std::uint8_t>(chunk);
    for (std::size_t i = 0; i < chunk; ++i) {
        data[1 + i] = m_rxFifo.front();
        m_rxFifo.pop_front();
    }
    return static_cast<int>(padReads ? std::min<std::size_t>(size, 64) : chunk + 1);
}

int FakeBridge::sendFeatureReport(const std::uint8_t *data, std::size_t size)
{
    if (disconnected)
        return failWith("device disconnected");
    if (size < 1)
        return failWith("empty report");
    const std::uint8_t id = data[0];
    log.push_back("set " + hexOf(data, size));
    switch (id) {
    case 0x41:
        if (size != 2 || data[1] > 1)
            return failWith("bad enable report");
        // The call succeeds either way, so a caller can notice an ignored enable only by reading
        // 0x41 back.
        if (!ignoreEnable)
            uartEnabled = data[1] == 1;
        return static_cast<int>(size);
    case 0x43:
        if (size != 2 || data[1] < 1 || data[1] > 3)
            return failWith("bad purge report");
        // Values 2 and 3 clear the receive FIFO. Value 1 is accepted without effect, because
        // transmitted bytes are not buffered here.
        if (data[1] & 0x02)
            m_rxFifo.clear();
        return static_cast<int>(size);
    case 0x50: {
        if (size != 9)
            return failWith("bad configuration report");
        // The baud rate is stored high byte first: 00 00 25 80 is 0x2580, or 9600.
        const std::uint32_t baud = (std::uint32_t(data[1]) << 24) | (std::uint32_t(data[2]) << 16)
            | (std::uint32_t(data[3]) << 8) | data[4];
        if (baud < 300 || baud > 1000000 || data[5] > 4 || data[6] > 1 || data[7] > 3 || data[8] > 1)
            return failWith("configuration out of range");
        if (!ignoreConfig)
            config.assign(data, data + size);
        return static_cast<int>(size);
    }
    default:
        // These IDs are recorded as well as refused, so a test can prove that none reached the
        // device.
        if (id == 0x40 || id == 0x47 || (id >= 0x60 && id <= 0x66))
            forbiddenSeen.push_back(id);
        return failWith("stalled: report not settable");
    }
}

int FakeBridge::getFeatureReport(std::uint8_t *data, std::size_t size)
{
    if (disconnected)
        return failWith("device disconnected");
    if (size < 1)
        return failWith("empty buffer");
    const std::uint8_t id = data[0];
    log.push_back("get " + hexOf(data, 1));
    std::vector<std::uint8_t> report;
    switch (id) {
    case 0x41: report = { 0x41, static_cast<std::uint8_t>(uartEnabled ? 1 : 0) }; break;
    case 0x42: {
        const std::size_t rx = m_rxFifo.size();
        // The receive count is high byte first, so a full FIFO of 480 bytes reads 01 E0.
        report = { 0x42, 0, 0, static_cast<std::uint8_t>(rx >> 8), static_cast<std::uint8_t>(rx), 0, 0 };
        break;
    }
    case 0x46: report = { 0x46, partNumber, version }; break;
    case 0x50: report = config; break;
    default: return failWith("stalled: report not readable");
    }
    if (size < report.size())
        return failWith("buffer too small");
    std::copy(report.begin(), report.end(), data);
    return static_cast<int>(report.size());
}

std::vector<HidDeviceInfo> FakeHidBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<HidDeviceInfo> out;
    // Lists entries that cannot be opened too, and echoes the requested IDs, so nothing is
    // filtered out.
    for (const Entry &e : entries)
        out.push_back({ e.path, vendorId, productId, "" });
    return out;
}

std::unique_ptr<HidDevice> FakeHidBackend::open(const std::string &path, std::string &error)
{
    for (const Entry &e : entries) {
        if (e.path != path)
            continue;
        if (!e.make) {
            error = path + ": Permission denied";
            return nullptr;
        }
        return e.make();
    }
    error = path + ": No such device";
    return nullptr;
}
