/*
 * Turns a MAC address typed by a user into one entry of a search result, or throws CliError with
 * the reason. FindDevice does not look at macConflict, so a command also needs RefuseMacConflict
 * on the entry it gets.
 */
#include "cli/device_lookup.h"

#include "cli/cli_error.h"
#include "device_export/terminal_safe.h"
#include "discovery/mac_lookup.h"

#include <string>

namespace ostrell::cli {

const FoundDevice& FindDevice(std::span<const FoundDevice> found, std::string_view mac)
{
    const MacLookup lookup = LookUpMac(found, mac);
    if (lookup.match == MacMatch::Ambiguous) {
        throw CliError("the MAC address '" + std::string(mac) +
                       "' matches several devices when letter case is ignored; "
                       "write it exactly as the search shows it");
    }
    if (lookup.match == MacMatch::NotFound) {
        throw CliError("no device with MAC address '" + std::string(mac) +
                       "' answered the search; nothing was sent");
    }
    // Ambiguous and NotFound have thrown by now; the dereference relies on LookUpMac setting
    // `device` for the remaining outcomes.
    return *lookup.device;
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
