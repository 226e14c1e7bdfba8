// Dotted IPv4 text <-> 32-bit address in host byte order. The one IPv4 text
// rule of the program: exactly the texts that the POSIX `inet_addr` accepts
// (glibc flavour), so the dialog, the list, the engine and the command-line
// tool agree on every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell::platform {

inline constexpr std::uint32_t kInvalidIpv4 = 0xFFFFFFFFu;

// The address (first dotted part most significant), or nullopt when
// `inet_addr` would reject the text. One to four parts separated by dots, each
// decimal, octal (leading 0) or hexadecimal (leading 0x/0X), the last part
// filling the remaining bytes ("10.1" is 10.0.0.1). A blank (space, \t, \n,
// \v, \f, \r) ends the address and whatever follows it is ignored; a NUL ends
// the text as in C. "255.255.255.255" is accepted and yields 0xFFFFFFFF.
std::optional<std::uint32_t> ParseIpv4Text(std::string_view text);
std::string Ipv4Text(std::uint32_t address);

// Whether `address` lies in the network of `local` with `prefixLength` bits
// (0 or less: no network is known, false).
bool InNetworkOf(std::uint32_t address, std::uint32_t local, int prefixLength);

} // namespace ostrell::platform
