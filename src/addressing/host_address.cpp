/*
 * Classifies IPv4 addresses in host order by masking, so that a caller learns why a device could
 * not hold one. HostAddressFaultOf first tests the ranges that are wrong under any mask, then
 * turns the mask into a prefix length for the two tests that depend on the subnet. The functions
 * keep no state.
 */
#include "addressing/host_address.h"

namespace ostrell {
namespace {

constexpr std::uint32_t kLoopbackNetwork = 0x7F000000u; // 127.0.0.0/8
constexpr std::uint32_t kLoopbackMask = 0xFF000000u;
constexpr std::uint32_t kMulticastNetwork = 0xE0000000u; // 224.0.0.0/4
constexpr std::uint32_t kMulticastMask = 0xF0000000u;

std::uint32_t HostBits(int prefixLength)
{
    // The shift stays within 2 to 31 for prefixes 30 to 1; prefix 0 would shift by 32, which is
    // undefined, hence its own case. Prefix 24 gives (1 << 8) - 1 = 0xFF.
    return prefixLength <= 0 ? kLimitedBroadcast : (std::uint32_t{1} << (32 - prefixLength)) - 1;
}

bool HasSubnetAddresses(int prefixLength)
{
    return prefixLength > 0 && prefixLength <= kLongestPrefixWithBroadcast;
}

} // namespace

bool IsLoopbackAddress(std::uint32_t address)
{
    return (address & kLoopbackMask) == kLoopbackNetwork;
}

bool IsMulticastAddress(std::uint32_t address)
{
    return (address & kMulticastMask) == kMulticastNetwork;
}

std::optional<int> ContiguousPrefixLength(std::uint32_t mask)
{
    // Mask 0 passes too: its host bits are all ones, and adding 1 wraps to 0. It yields length 0,
    // for which both subnet tests answer false.
    const std::uint32_t hostBits = ~mask;
    // The host bits of a contiguous mask are one run of ones at the bottom.
    if ((hostBits & (hostBits + 1)) != 0) {
        return std::nullopt;
    }
    int length = 0;
    for (std::uint32_t bits = mask; bits != 0; bits <<= 1) {
        ++length;
    }
    return length;
}

bool IsSubnetBroadcast(std::uint32_t address, int prefixLength)
{
    return HasSubnetAddresses(prefixLength) &&
           (address & HostBits(prefixLength)) == HostBits(prefixLength);
}

bool IsSubnetNetworkAddress(std::uint32_t address, int prefixLength)
{
    return HasSubnetAddresses(prefixLength) && (address & HostBits(prefixLength)) == 0;
}

std::optional<HostAddressFault> HostAddressFaultOf(std::uint32_t address, std::uint32_t mask)
{
    if (address == 0) {
        return HostAddressFault::Unspecified;
    }
    if (IsLoopbackAddress(address)) {
        return HostAddressFault::Loopback;
    }
    if (IsMulticastAddress(address)) {
        return HostAddressFault::Multicast;
    }
    if (address == kLimitedBroadcast) {
        return HostAddressFault::Broadcast;
    }
    if (const auto prefix = ContiguousPrefixLength(mask)) {
        if (IsSubnetBroadcast(address, *prefix)) {
            return HostAddressFault::Broadcast;
        }
        if (IsSubnetNetworkAddress(address, *prefix)) {
            return HostAddressFault::NetworkAddress;
        }
    }
    return std::nullopt;
}

} // namespace ostrell
