#include "discovery/readings.h"

#include "platform/code_page.h"
#include "platform/utf8.h"

#include <cstdio>

namespace ostrell {

std::string FirmwareText(std::uint32_t firmwareVersion)
{
    char text[32];
    std::snprintf(text, sizeof text, "V%u.%02u", firmwareVersion / 100, firmwareVersion % 100);
    return text;
}

bool LooksLikeUtf8(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0) {
        return false;
    }
    int expected = 0;
    bool sawHighByte = false;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte >= 0x80) {
            sawHighByte = true;
        }
        if (expected > 0) {
            if (byte < 0x80 || byte > 0xBF) {
                return false;
            }
            --expected;
            continue;
        }
        if (byte < 0x80) {
            continue;
        }
        if (byte <= 0xBF) {
            return false;
        }
        if (byte <= 0xDF) {
            expected = 1;
        } else if (byte <= 0xEF) {
            expected = 2;
        } else if (byte <= 0xF7) {
            expected = 3;
        } else if (byte == 0xFC || byte == 0xFD) {
            expected = 5;
        } else {
            expected = 4; // 0xF8..0xFB, 0xFE, 0xFF
        }
    }
    return expected == 0 && sawHighByte;
}

std::string DeviceNameText(const DeviceInfo& info)
{
    const std::string raw = info.DeviceNameBytes();
    if (LooksLikeUtf8(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size())) {
        // The name passes the devices' test but may still hold forms a strict
        // decoder refuses (overlong, 5- and 6-byte); those read as U+FFFD.
        // Never through the system's code page: on an English Windows that
        // would turn every Chinese character into '?'.
        return platform::SanitizeUtf8(raw);
    }
    return LocalText(raw);
}

std::string LocalText(std::string_view raw)
{
    return platform::DeviceTextToUtf8(raw);
}

} // namespace ostrell
