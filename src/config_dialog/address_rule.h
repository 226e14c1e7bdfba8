// The one IPv4 text rule of the program: exactly the texts that the POSIX
// `inet_addr` accepts (glibc flavour), parsed without any platform call so the
// dialog, the list sort and the command-line tool agree on every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrell {

// The address in host order (first dotted part most significant), or nullopt
// when `inet_addr` would reject the text. One to four parts separated by dots,
// each decimal, octal (leading 0) or hexadecimal (leading 0x/0X), the last part
// filling the remaining bytes. A blank (space, \t, \n, \v, \f, \r) ends the
// address and whatever follows it is ignored; a NUL ends the text as in C.
// "255.255.255.255" is accepted here and yields 0xFFFFFFFF.
std::optional<std::uint32_t> ParseInetAddr(std::string_view text);

// True when the text is accepted and is not the all-ones value that
// `inet_addr` uses to signal an error: "255.255.255.255" and "" are invalid.
bool IsValidAddress(std::string_view text);

} // namespace ostrell
