// How the match part of one nft rule meets a datagram coming in: the
// expressions a UDP reply over IPv4 can meet (protocol, ports, length,
// interface, conntrack state, ...), with the named sets of port numbers its
// table holds. Expressions the reader does not know make the rule match
// "maybe", never "no".
#pragma once

#include "host_check/firewall/firewall_chains.h"
#include "host_check/firewall/firewall_finding.h"

#include <map>
#include <string>
#include <vector>

namespace ostrell::platform {

// The named sets of one table by name: their elements as printed.
using NftTableSets = std::map<std::string, std::vector<std::string>>;

// Matches a rule's tokens as the ruleset reader keeps them. `sets` is
// nullptr when the table has none; `datagram` and `sets` must outlive the
// matcher.
RuleMatcher NftRuleMatcher(const InboundDatagram& datagram, const NftTableSets* sets);

} // namespace ostrell::platform
