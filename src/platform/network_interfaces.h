// The host's IPv4 interface addresses, for the interface choice and for the
// engine's "first address of this host".
#pragma once

#include <string>
#include <vector>

namespace ostrell::platform {

struct InterfaceAddress
{
    // As the system names it: on Linux an address with a label of its own
    // shows the label ("eth0:1"), which is not a device name.
    std::string interfaceName;
    std::string address;  // dotted decimal
    int prefixLength = 0; // of the address's subnet: 24 for 255.255.255.0
    // The device's index (on Linux from the name before any ':'); 0 when unknown.
    unsigned index = 0;
    // The interface is up (Linux IFF_UP; Windows: operational status up).
    bool up = false;
};

// Every IPv4 address of every non-loopback interface, in the system's own
// order (getifaddrs, GetAdaptersAddresses), which is stable between calls. On
// Windows an adapter without an IPv4 address is listed once as 0.0.0.0, as
// Windows tools show it.
std::vector<InterfaceAddress> ListIpv4Addresses();

// The host's first IPv4 address as dotted text, or "" when it has none.
// The host name is resolved first, as on Windows; but Linux hosts commonly map
// their name to 127.0.1.1 (or to an address of another network namespace), so a
// resolved address counts only when one of this host's non-loopback interfaces
// holds it. Otherwise the first non-loopback interface address is taken.
std::string FirstHostIpv4Address();

// Name of the interface (loopback included) that holds `address` (dotted
// text), or "" when none does; never an adapter for 0.0.0.0.
std::string InterfaceNameForAddress(const std::string& address);

// Index of the interface (loopback included) that holds `address`, or 0 when
// none does.
unsigned InterfaceIndexForAddress(const std::string& address);

// The device name of the interface (loopback included) with index `index`
// that holds an IPv4 address, or "" when none does.
std::string InterfaceNameForIndex(unsigned index);

// The device name of an interface name as getifaddrs gives it: the part
// before the first ':' ("eth0:1" -> "eth0").
std::string DeviceNameOfLabel(const std::string& interfaceName);

} // namespace ostrell::platform
