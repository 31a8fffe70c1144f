#ifndef K5206_HIDDEVICE_H
#define K5206_HIDDEVICE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The few HID operations the bridge needs. Return values follow hidapi:
// bytes transferred, 0 for a read that timed out, -1 for an error.
class HidDevice
{
public:
    virtual ~HidDevice() = default;

    // Output report; data[0] is the report ID.
    virtual int write(const std::uint8_t *data, std::size_t size) = 0;
    // Input report into `data`; waits at most timeoutMs (0: do not wait).
    virtual int read(std::uint8_t *data, std::size_t size, int timeoutMs) = 0;
    // Feature reports; data[0] is the report ID in both directions.
    virtual int sendFeatureReport(const std::uint8_t *data, std::size_t size) = 0;
    virtual int getFeatureReport(std::uint8_t *data, std::size_t size) = 0;
    // Why the last operation failed, as far as the backend knows.
    virtual std::string errorText() const = 0;
};

struct HidDeviceInfo
{
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serialNumber;
};

// Finds and opens HID devices.
class HidBackend
{
public:
    virtual ~HidBackend() = default;

    virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // Null on failure, with the reason in `error`.
    virtual std::unique_ptr<HidDevice> open(const std::string &path, std::string &error) = 0;
};

#endif
