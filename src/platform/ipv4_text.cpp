#include "platform/ipv4_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace ostrell::platform {

std::optional<std::uint32_t> ParseIpv4Text(const std::string& text)
{
    in_addr address{};
    if (inet_aton(text.c_str(), &address) == 0) {
        return std::nullopt;
    }
    return ntohl(address.s_addr);
}

std::string Ipv4Text(std::uint32_t address)
{
    in_addr value{};
    value.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

} // namespace ostrell::platform
