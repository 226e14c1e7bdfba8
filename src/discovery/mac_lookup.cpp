#include "discovery/mac_lookup.h"

#include <algorithm>
#include <cctype>

namespace ostrell {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

MacLookup LookUpMac(std::span<const FoundDevice> found, std::string_view mac)
{
    for (const FoundDevice& device : found) {
        if (device.device.MacAddress() == mac) {
            return {MacMatch::Found, &device};
        }
    }
    MacLookup lookup;
    for (const FoundDevice& device : found) {
        if (EqualIgnoringCase(device.device.MacAddress(), mac)) {
            if (lookup.device != nullptr) {
                return {MacMatch::Ambiguous, nullptr};
            }
            lookup = {MacMatch::Found, &device};
        }
    }
    return lookup;
}

} // namespace ostrell
