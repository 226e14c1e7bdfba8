/*
 * Lists the local addresses a search covers and later matches each reply to one of them. The list
 * keeps the system's order, and that order decides the fallback when neither the device's network
 * nor the destination singles out an address.
 */
#include "discovery/reply_arrival.h"

#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"

namespace ostrell {

std::vector<SearchedAddress> AddressesToSearch()
{
    std::vector<SearchedAddress> searched;
    for (const platform::InterfaceAddress& entry : platform::ListIpv4Addresses()) {
        const std::optional<std::uint32_t> address = platform::ParseIpv4Text(entry.address);
        // Index 0 means no known interface, and ChooseArrival matches by index, so such an entry
        // could not be matched reliably. Text that does not parse is skipped as well.
        if (entry.up && entry.index != 0 && address && *address != 0) {
            searched.push_back({*address, entry.prefixLength, entry.index});
        }
    }
    return searched;
}

ReplyArrival ChooseArrival(std::span<const SearchedAddress> searched, unsigned index,
                           std::uint32_t destination, const std::string& deviceIp)
{
    const std::optional<std::uint32_t> device = platform::ParseIpv4Text(deviceIp);
    const SearchedAddress* first = nullptr;
    const SearchedAddress* addressed = nullptr;
    for (const SearchedAddress& local : searched) {
        if (local.index != index) {
            continue;
        }
        // A shared network wins at once, even over an earlier entry that equals the destination.
        // If the device's IP text does not parse, this test is skipped and only the fallbacks
        // remain.
        if (device && platform::InNetworkOf(*device, local.address, local.prefixLength)) {
            return {local.address, local.prefixLength};
        }
        if (first == nullptr) {
            first = &local;
        }
        // Only remembered, not returned, because a later entry may still share the device's
        // network.
        if (addressed == nullptr && local.address == destination) {
            addressed = &local;
        }
    }
    const SearchedAddress* chosen = addressed != nullptr ? addressed : first;
    if (chosen == nullptr) {
        return {};
    }
    return {chosen->address, chosen->prefixLength};
}

} // namespace ostrell
