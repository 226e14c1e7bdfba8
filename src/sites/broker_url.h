// The broker's address as agents and consoles are given it:
// mqtts://HOST[:PORT] (TLS, port 8883 unless said), or mqtt://HOST[:PORT]
// (plain, port 1883), which goes only to a loopback address unless plain
// text was allowed outright.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ostrell::sites {

inline constexpr std::uint16_t kTlsPort = 8883;
inline constexpr std::uint16_t kPlainPort = 1883;

struct BrokerUrl
{
    bool tls = true;
    std::string host;
    std::uint16_t port = kTlsPort;

    // The form the MQTT client takes: ssl://HOST:PORT or tcp://HOST:PORT.
    std::string ClientUri() const;
};

struct BrokerUrlError
{
    std::string reason;
};

// allowPlaintext: mqtt:// to any host (said loudly by the caller).
std::variant<BrokerUrl, BrokerUrlError> ReadBrokerUrl(std::string_view url, bool allowPlaintext);

// 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

} // namespace ostrell::sites
