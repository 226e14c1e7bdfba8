#include "cli/device_lookup.h"

#include "cli/cli_error.h"
#include "device_export/terminal_safe.h"
#include "discovery/mac_text.h"

#include <algorithm>
#include <string>

namespace ostrell::cli {
const FoundDevice& FindDevice(std::span<const FoundDevice> found, std::string_view mac)
{
    for (const FoundDevice& device : found) {
        if (device.device.MacAddress() == mac) {
            return device;
        }
    }
    const FoundDevice* match = nullptr;
    for (const FoundDevice& device : found) {
        if (SameMacText(device.device.MacAddress(), mac)) {
            if (match != nullptr) {
                throw CliError("the MAC address '" + std::string(mac) +
                               "' matches several devices when letter case is ignored; "
                               "write it exactly as the search shows it");
            }
            match = &device;
        }
    }
    if (match == nullptr) {
        throw CliError("no device with MAC address '" + std::string(mac) +
                       "' answered the search; nothing was sent");
    }
    return *match;
}

void RefuseMacConflict(const FoundDevice& target)
{
    if (target.macConflict) {
        throw CliError(EscapedDeviceText(target.device.MacAddress()) +
                       " answered differently (a MAC conflict): no command goes to it until a "
                       "search gets one consistent answer; nothing was sent");
    }
}

} // namespace ostrell::cli
