/*
 * Implements the HID backend on top of the hidapi library. The library is initialised once per
 * process, and every backend object shares the outcome; if that failed, enumerate() returns an
 * empty list and open() an error. A path from enumerate() is what open() expects, and the device
 * it returns owns the library handle until destroyed.
 */
#include "hidapibackend.h"

#include <hidapi.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <mutex>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Replaces each character outside ASCII with '?', and turns a null pointer into an empty string,
// so callers can pass library strings unchecked.
std::string narrow(const wchar_t *text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

class HidapiDevice : public HidDevice
{
public:
    explicit HidapiDevice(hid_device *device) : m_device(device) {}
    // The handle is closed exactly here, so the owner of the unique_ptr decides how long it lives.
    ~HidapiDevice() override { hid_close(m_device); }

    int write(const std::uint8_t *data, std::size_t size) override
    {
        return hid_write(m_device, data, size);
    }
    int read(std::uint8_t *data, std::size_t size, int timeoutMs) override
    {
        return hid_read_timeout(m_device, data, size, timeoutMs);
    }
    int sendFeatureReport(const std::uint8_t *data, std::size_t size) override
    {
        return hid_send_feature_report(m_device, data, size);
    }
    int getFeatureReport(std::uint8_t *data, std::size_t size) override
    {
        return hid_get_feature_report(m_device, data, size);
    }
    std::string errorText() const override
    {
        const std::string text = narrow(hid_error(m_device));
        return text.empty() ? std::string("unknown error") : text;
    }

private:
    hid_device *m_device;
};

bool initialiseOnce()
{
    static std::once_flag once;
    static bool ok = false;
    // call_once makes concurrent first callers wait for the result; a failed attempt is not
    // repeated.
    std::call_once(once, [] { ok = hid_init() == 0; });
    return ok;
}

} // namespace

HidapiBackend::HidapiBackend() : m_initialised(initialiseOnce()) {}

std::vector<HidDeviceInfo> HidapiBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<HidDeviceInfo> found;
    if (!m_initialised)
        return found;
    hid_device_info *list = hid_enumerate(vendorId, productId);
    for (hid_device_info *d = list; d; d = d->next) {
        HidDeviceInfo info;
        // The path is checked because building a std::string from a null pointer is undefined.
        info.path = d->path ? d->path : "";
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.serialNumber = narrow(d->serial_number);
        found.push_back(info);
    }
    // The entries were copied into `found`, so the library's list can be released.
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<HidDevice> HidapiBackend::open(const std::string &path, std::string &error)
{
    if (!m_initialised) {
        error = "the HID library could not be initialised";
        return nullptr;
    }
#ifndef _WIN32
    // hidraw enumerates devices that the user may not open: say so plainly.
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        // Saved at once, since building the message could overwrite errno.
        const int code = errno;
        error = path + ": " + std::strerror(code);
        if (code == EACCES || code == EPERM)
            error += " (no access rights; install the udev rule for the bridge and plug it in again)";
        return nullptr;
    }
#endif
    // Cleared so that a nonzero value after a failed open comes from that call and not from
    // earlier work; if it stays zero, a general text is used.
    errno = 0;
    hid_device *device = hid_open_path(path.c_str());
    if (!device) {
        const int code = errno;
        error = path + ": ";
        error += code ? std::strerror(code) : "cannot be opened";
        return nullptr;
    }
    return std::make_unique<HidapiDevice>(device);
}
