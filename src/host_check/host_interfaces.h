// Every network interface of the host with what a diagnosis asks of it:
// whether it is up and has a link, what kind of link it is, and its IPv4
// addresses. Unlike network_interfaces.h it lists interfaces without an
// address too, and names devices, not address labels.
#pragma once

#include "host_check/interface_kind.h"

#include <string>
#include <vector>

namespace ostrell::platform {

struct HostInterface
{
    struct Address
    {
        std::string address; // dotted decimal
        int prefixLength = 0;
    };

    std::string name; // the device ("eth0"), or Windows' friendly name
    unsigned index = 0;
    bool up = false; // switched on (Linux IFF_UP; Windows: enabled, which every listed adapter is)
    bool running = false; // has a link (Linux IFF_RUNNING; Windows: operational status up)
    InterfaceKind kind = InterfaceKind::Unknown;
    // Narrows the kind ("tun", "wireguard", "vlan", "TAP-Windows Adapter V9"); may be empty.
    std::string kindDetail;
    // The bridge or bond this interface is a port of (Linux), or "".
    std::string master;
    std::vector<Address> addresses;
};

// Every interface but loopback, in the system's order.
std::vector<HostInterface> ListHostInterfaces();

} // namespace ostrell::platform
