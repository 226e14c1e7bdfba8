#include "host_check/interface_kind.h"

namespace ostrell::platform {

std::string_view InterfaceKindWord(InterfaceKind kind)
{
    switch (kind) {
    case InterfaceKind::Ethernet:
        return "Ethernet";
    case InterfaceKind::WiFi:
        return "Wi-Fi";
    case InterfaceKind::Bridge:
        return "bridge";
    case InterfaceKind::Veth:
        return "veth";
    case InterfaceKind::Tunnel:
        return "tunnel/VPN";
    case InterfaceKind::Virtual:
        return "virtual";
    case InterfaceKind::Loopback:
        return "loopback";
    case InterfaceKind::Unknown:
        break;
    }
    return "unknown";
}

} // namespace ostrell::platform
