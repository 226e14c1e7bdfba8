// Which searched local address a reply counts as having arrived on, in a
// search on every interface.
#pragma once

#include "discovery/search.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell {

// One address a search on every interface went out from.
struct SearchedAddress
{
    std::uint32_t address = 0; // host byte order
    int prefixLength = 0;
    unsigned index = 0; // of its interface
};

// Every IPv4 address of every interface that is up and not loopback, with
// a known interface index (Windows lists an adapter without an address as
// 0.0.0.0: left out), in the system's order.
std::vector<SearchedAddress> AddressesToSearch();

// The arrival of a reply that came in on interface `index`, sent to local
// `destination` (for a broadcast, the address the system would answer from),
// from a device whose IP text is `deviceIp`. Among the searched addresses of
// that interface: the one whose network holds the device's IP, else
// `destination` when it is one of them, else the first. An interface with
// several addresses (eth0 and eth0:1) hears each device once per address;
// the device counts as on the subnet it shares with one of them, where its
// commands are best sent from. Unknown when no searched address is on that
// interface.
ReplyArrival ChooseArrival(std::span<const SearchedAddress> searched, unsigned index,
                           std::uint32_t destination, const std::string& deviceIp);

} // namespace ostrell
