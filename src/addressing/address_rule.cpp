/*
 * Accepts whatever platform::ParseIpv4Text reads, minus kInvalidIpv4, so a text can parse in
 * ParseInetAddr yet fail IsValidAddress.
 */
#include "addressing/address_rule.h"

#include "platform/ipv4_text.h"

namespace ostrell {

std::optional<std::uint32_t> ParseInetAddr(std::string_view text)
{
    return platform::ParseIpv4Text(text);
}

bool IsValidAddress(std::string_view text)
{
    const auto address = ParseInetAddr(text);
    return address.has_value() && *address != platform::kInvalidIpv4;
}

} // namespace ostrell
