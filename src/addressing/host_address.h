// Addresses no device can hold as its own, whatever the address rule lets
// through: a device set to one answers nobody, or every host answers for it.
// The plans refuse them; the page caution asks before opening one.
#pragma once

#include <cstdint>
#include <optional>

namespace ostrell {

// 255.255.255.255, host order.
inline constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
// A /31 or /32 network has no broadcast or network address (RFC 3021).
inline constexpr int kLongestPrefixWithBroadcast = 30;

enum class HostAddressFault
{
    Unspecified,    // 0.0.0.0
    Loopback,       // 127.0.0.0/8
    Multicast,      // 224.0.0.0/4
    Broadcast,      // 255.255.255.255, or the broadcast address of its subnet
    NetworkAddress, // the subnet's own address (all host bits zero)
};

bool IsLoopbackAddress(std::uint32_t address);
bool IsMulticastAddress(std::uint32_t address);

// The prefix length of a mask whose one bits all come first; nullopt for a
// mask such as 255.0.255.0.
std::optional<int> ContiguousPrefixLength(std::uint32_t mask);

// Whether `address` is the broadcast (all host bits one) or the network
// address (all zero) of a network of `prefixLength` bits. A /31 or /32 has
// neither.
bool IsSubnetBroadcast(std::uint32_t address, int prefixLength);
bool IsSubnetNetworkAddress(std::uint32_t address, int prefixLength);

// Why a device cannot hold `address` (host order) with subnet mask `mask`;
// nullopt when it can. A mask that is not contiguous names no subnet, so only
// the faults that need none are found then.
std::optional<HostAddressFault> HostAddressFaultOf(std::uint32_t address, std::uint32_t mask);

} // namespace ostrell
