/*
 * Searches in two passes, so an exact match wins even when other devices differ from it only in
 * letter case.
 */
#include "discovery/mac_lookup.h"

#include "discovery/mac_text.h"

namespace ostrell {

MacLookup LookUpMac(std::span<const FoundDevice> found, std::string_view mac)
{
    for (const FoundDevice& device : found) {
        if (device.device.MacAddress() == mac) {
            // Points into the caller's span, so the result is valid only as long as those
            // elements.
            return {MacMatch::Found, &device};
        }
    }
    MacLookup lookup;
    for (const FoundDevice& device : found) {
        if (SameMacText(device.device.MacAddress(), mac)) {
            if (lookup.device != nullptr) {
                return {MacMatch::Ambiguous, nullptr};
            }
            lookup = {MacMatch::Found, &device};
        }
    }
    return lookup;
}

} // namespace ostrell
