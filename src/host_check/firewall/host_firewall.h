// The host firewall's view of a device's reply coming in on the search port,
// per interface, read without privilege where the system allows it: the
// nftables ruleset and iptables-save on Linux, Windows Firewall's profiles
// and rules on Windows. What cannot be read is Unknown, with the reason.
#pragma once

#include "host_check/firewall/firewall_finding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrell::platform {

// One finding per name in `interfaceNames`, in the same order, for a UDP
// datagram of `udpLength` bytes (8 + payload) from port `port` to `port`.
std::vector<FirewallFinding> HostFirewallFindings(const std::vector<std::string>& interfaceNames,
                                                  std::uint16_t port, std::size_t udpLength);

} // namespace ostrell::platform
