/*
 * Takes a broker address apart from left to right: scheme, one closing slash, host and port, then
 * checks the characters of the host. Each step narrows a view of the caller's text, and the first
 * fault ends the reading with a reason for the user. The rule on plain text comes last, since it
 * needs the finished host. ClientUri puts the accepted parts together again for the MQTT client.
 */
#include "sites/broker_url.h"

#include "platform/ipv4_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ostrell::sites {

std::string BrokerUrl::ClientUri() const
{
    return std::string(tls ? "ssl://" : "tcp://") + host + ":" + std::to_string(port);
}

bool IsLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]") {
        return true;
    }
    const auto address = platform::ParseIpv4Text(host);
    return address && (*address >> 24) == 127;
}

std::variant<BrokerUrl, BrokerUrlError> ReadBrokerUrl(std::string_view url, bool allowPlaintext)
{
    BrokerUrl broker;
    if (url.starts_with("mqtts://")) {
        url.remove_prefix(8);
    } else if (url.starts_with("mqtt://")) {
        url.remove_prefix(7);
        broker.tls = false;
        // The scheme's default port; a port given in the address replaces it below.
        broker.port = kPlainPort;
    } else {
        return BrokerUrlError{"the broker's address must start with mqtts:// (or mqtt://)"};
    }
    if (!url.empty() && url.back() == '/') {
        url.remove_suffix(1);
    }
    std::string_view host = url;
    std::string_view port;
    if (url.starts_with('[')) {
        const std::size_t close = url.find(']');
        if (close == std::string_view::npos) {
            return BrokerUrlError{"the broker's address has '[' without ']'"};
        }
        host = url.substr(0, close + 1);
        if (close + 1 < url.size()) {
            if (url[close + 1] != ':') {
                return BrokerUrlError{"the broker's address has text after ']'"};
            }
            port = url.substr(close + 2);
        }
    } else if (const std::size_t colon = url.find(':'); colon != std::string_view::npos) {
        host = url.substr(0, colon);
        port = url.substr(colon + 1);
    }
    if (port.data() != nullptr) {
        std::uint32_t number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        // from_chars stops at the first character that is no digit, so the end must be compared:
        // "1883x" would otherwise pass as 1883. The 32-bit number lets 70000 be read and then
        // refused by range, before the cast to 16 bits.
        if (port.empty() || error != std::errc{} || end != port.data() + port.size() ||
            number == 0 || number > 65535) {
            return BrokerUrlError{"the broker's port '" + std::string(port) +
                                  "' is not a number from 1 to 65535"};
        }
        broker.port = static_cast<std::uint16_t>(number);
    }
    const bool bracketed = host.starts_with('[');
    // The brackets count towards the size, so "[]" is refused like an empty host. A path or a user
    // name fails here too, on its '/' or '@'.
    const bool hostOk = host.size() > (bracketed ? 2u : 0u) &&
                        std::ranges::all_of(host, [bracketed](unsigned char c) {
                            return std::isalnum(c) || c == '.' || c == '-' ||
                                   (bracketed && (c == ':' || c == '[' || c == ']'));
                        });
    if (!hostOk) {
        return BrokerUrlError{"the broker's host name is missing or holds a character no host "
                              "name has"};
    }
    broker.host = std::string(host);
    if (!broker.tls && !allowPlaintext && !IsLoopbackHost(broker.host)) {
        return BrokerUrlError{"plain mqtt:// goes only to a loopback address; use mqtts:// (or "
                              "--allow-plaintext, which sends commands and their passwords "
                              "unencrypted)"};
    }
    return broker;
}

} // namespace ostrell::sites
