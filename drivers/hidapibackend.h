/*
 * Lists and opens HID devices behind the HidBackend interface, with a flag that stays false until
 * an instance counts as initialised and ready for use.
 */
#ifndef K5206_HIDAPIBACKEND_H
#define K5206_HIDAPIBACKEND_H

#include "hiddevice.h"

// HidBackend on the system's hidapi library.
class HidapiBackend : public HidBackend
{
public:
    HidapiBackend();

    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    std::unique_ptr<HidDevice> open(const std::string &path, std::string &error) override;

    bool isAvailable() const { return m_initialised; }

private:
    bool m_initialised = false;
};

#endif
