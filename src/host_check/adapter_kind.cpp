#include "host_check/adapter_kind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace ostrell::platform {
namespace {

// IF_TYPE_* values of <ipifcons.h>.
constexpr unsigned long kIfEthernet = 6;
constexpr unsigned long kIfPpp = 23;
constexpr unsigned long kIfLoopback = 24;
constexpr unsigned long kIfPropVirtual = 53;
constexpr unsigned long kIfIeee80211 = 71;
constexpr unsigned long kIfTunnel = 131;

// Words in the descriptions of common VPN and virtual adapters, lower case.
constexpr std::array kTunnelWords = {"tap-windows", "wintun",      "wireguard",  "openvpn",
                                     "vpn",         "tap adapter", "anyconnect", "fortinet"};
constexpr std::array kVirtualWords = {"hyper-v",          "virtualbox", "vmware",
                                      "virtual ethernet", "vethernet",  "npcap loopback",
                                      "virtual adapter"};

template <std::size_t N>
bool Mentions(const std::string& lowered, const std::array<const char*, N>& words)
{
    return std::any_of(words.begin(), words.end(), [&lowered](const char* word) {
        return lowered.find(word) != std::string::npos;
    });
}

} // namespace

LinkKind ClassifyWindowsAdapter(unsigned long ifType, std::string_view description)
{
    std::string lowered(description);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string detail(description);
    if (ifType == kIfLoopback) {
        return {InterfaceKind::Loopback, {}};
    }
    if (ifType == kIfTunnel || ifType == kIfPpp || Mentions(lowered, kTunnelWords)) {
        return {InterfaceKind::Tunnel, detail};
    }
    if (ifType == kIfIeee80211) {
        return {InterfaceKind::WiFi, {}};
    }
    if (ifType == kIfPropVirtual || Mentions(lowered, kVirtualWords)) {
        return {InterfaceKind::Virtual, detail};
    }
    if (ifType == kIfEthernet) {
        return {InterfaceKind::Ethernet, {}};
    }
    return {InterfaceKind::Unknown, detail};
}

} // namespace ostrell::platform
