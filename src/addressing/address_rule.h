// The dialog's address rule: the program's one IPv4 text reading
// (platform/ipv4_text.h), and what the dialog counts as a valid address.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrell {

// The address in host order, or nullopt when `inet_addr` would reject the
// text; see platform::ParseIpv4Text.
std::optional<std::uint32_t> ParseInetAddr(std::string_view text);

// True when the text is accepted and is not the all-ones value that
// `inet_addr` uses to signal an error: "255.255.255.255" and "" are invalid.
bool IsValidAddress(std::string_view text);

} // namespace ostrell
