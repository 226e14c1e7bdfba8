// Dotted IPv4 text <-> 32-bit address in host byte order, with the classic
// inet_addr reading of the text (octal, hex and short forms included).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrell::platform {

inline constexpr std::uint32_t kInvalidIpv4 = 0xFFFFFFFFu;

// nullopt when the text is not an address.
std::optional<std::uint32_t> ParseIpv4Text(const std::string& text);
std::string Ipv4Text(std::uint32_t address);

// Whether `address` lies in the network of `local` with `prefixLength` bits
// (0 or less: no network is known, false).
bool InNetworkOf(std::uint32_t address, std::uint32_t local, int prefixLength);

} // namespace ostrell::platform
