// What each system's interface listing provides to network_interfaces.cpp,
// which builds the public functions on it.
#pragma once

#include "platform/network_interfaces.h"

#include <string>
#include <vector>

namespace ostrell::platform {

// Every interface's IPv4 addresses in the system's order.
std::vector<InterfaceAddress> SystemIpv4Addresses(bool includeLoopback);

} // namespace ostrell::platform
