// What each system's interface listing provides to network_interfaces.cpp,
// which builds the public functions on it.
#pragma once

#include "platform/network_interfaces.h"

#include <string>
#include <vector>

namespace ostrell::platform {

// Every interface's IPv4 addresses in the system's order.
std::vector<InterfaceAddress> SystemIpv4Addresses(bool includeLoopback);

// The IPv4 addresses the host's own name resolves to, in resolver order.
std::vector<std::string> HostNameIpv4Addresses();

} // namespace ostrell::platform
