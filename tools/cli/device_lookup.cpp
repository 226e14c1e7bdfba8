#include "cli/device_lookup.h"

#include "cli/cli_error.h"
#include "device_export/terminal_safe.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ostrell::cli {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

const FoundDevice& FindDevice(std::span<const FoundDevice> found, std::string_view mac)
{
    for (const FoundDevice& device : found) {
        if (device.device.MacAddress() == mac) {
            return device;
        }
    }
    const FoundDevice* match = nullptr;
    for (const FoundDevice& device : found) {
        if (EqualIgnoringCase(device.device.MacAddress(), mac)) {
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
