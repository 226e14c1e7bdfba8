/*
 * Finds the listed devices that already hold an address a batch run is about to give out.
 * BatchAddressesHeld sets aside the devices the run itself changes, tries the assignment on a copy
 * of each record, and asks HoldersOf about the resulting address. Addresses are compared as parsed
 * numbers, MACs as text.
 */
#include "addressing/held_addresses.h"

#include "discovery/device_text.h"
#include "discovery/readings.h"
#include "platform/ipv4_text.h"

#include <algorithm>

namespace ostrell {
namespace {

std::string JoinedHolders(const std::vector<std::string>& holders)
{
    std::string joined;
    for (const std::string& mac : holders) {
        joined += joined.empty() ? "" : ", ";
        joined += IsolatedDeviceText(mac);
    }
    return joined;
}

} // namespace

std::optional<std::uint32_t> HeldAddressValue(std::string_view ip)
{
    const std::optional<std::uint32_t> address = platform::ParseIpv4Text(ip);
    if (!address || *address == 0) {
        return std::nullopt;
    }
    return address;
}

std::vector<std::string> HoldersOf(std::span<const HeldAddress> listed, const std::string& ip,
                                   const std::string& mac)
{
    std::vector<std::string> holders;
    const std::optional<std::uint32_t> wanted = HeldAddressValue(ip);
    if (!wanted) {
        return holders;
    }
    for (const HeldAddress& held : listed) {
        // `wanted` has a value here, so a held text that is no address cannot equal it. The search
        // through `holders` keeps a MAC listed twice from being named twice.
        if (held.mac != mac && HeldAddressValue(held.ip) == wanted &&
            std::find(holders.begin(), holders.end(), held.mac) == holders.end()) {
            holders.push_back(held.mac);
        }
    }
    return holders;
}

std::vector<std::string> BatchAddressesHeld(std::span<const HeldAddress> listed,
                                            std::span<const DeviceInfo> devices,
                                            const BatchAssignment& assignment)
{
    const std::size_t affected = assignment.DevicesAffected(devices.size());
    std::vector<HeldAddress> staying;
    for (const HeldAddress& held : listed) {
        const bool moving = std::any_of(
            devices.begin(), devices.begin() + static_cast<std::ptrdiff_t>(affected),
            [&](const DeviceInfo& device) { return LocalText(device.MacAddress()) == held.mac; });
        if (!moving) {
            staying.push_back(held);
        }
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < affected; ++i) {
        // Works on a copy, so asking the question leaves the caller's records unchanged.
        DeviceInfo changed = devices[i];
        assignment.ApplyTo(changed, i);
        if (changed.IpAddress() == devices[i].IpAddress()) {
            continue; // DHCP: the run gives no address
        }
        const std::string ip = LocalText(changed.IpAddress());
        const std::vector<std::string> holders =
            HoldersOf(staying, ip, LocalText(changed.MacAddress()));
        if (!holders.empty()) {
            lines.push_back(ip + " (" + JoinedHolders(holders) + ")");
        }
    }
    return lines;
}

} // namespace ostrell
