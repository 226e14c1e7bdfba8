// What kind of link an interface is, in the terms a technician chooses an
// interface by: devices sit behind Ethernet (and Wi-Fi), rarely behind a
// tunnel or a purely virtual link.
#pragma once

#include <string>
#include <string_view>

namespace ostrell::platform {

enum class InterfaceKind
{
    Ethernet, // wired, including a VLAN or bond over wired ports
    WiFi,
    Bridge,
    Veth,    // one end of a virtual Ethernet pair (containers, namespaces)
    Tunnel,  // VPN or other tunnel: tun, tap, WireGuard, PPP, GRE, ...
    Virtual, // any other software link: dummy, macvlan, Hyper-V switch, ...
    Loopback,
    Unknown
};

// A kind and a word that narrows it ("tun", "wireguard", "dummy", an
// adapter's description); the word is empty when the kind says it all.
struct LinkKind
{
    InterfaceKind kind = InterfaceKind::Unknown;
    std::string detail;
};

// "Ethernet", "Wi-Fi", "bridge", "veth", "tunnel/VPN", "virtual", "loopback",
// "unknown".
std::string_view InterfaceKindWord(InterfaceKind kind);

} // namespace ostrell::platform
