// What the text of `nft list ruleset` says about a datagram coming in: its
// input-path base chains (hooks prerouting and input of the ip and inet
// families, and the ingress hook of the netdev and inet families on the
// datagram's interface) and the chains they jump to, with the named sets of
// port numbers a rule may look up. Tables with the dormant flag are out of
// the path. Expressions the reader does not know make a rule match "maybe",
// never "no"; a text not shaped as nft lists rules (cut short, stray braces,
// words outside a table) gives Unknown with the reason.
#pragma once

#include "host_check/firewall/firewall_chains.h"
#include "host_check/firewall/firewall_finding.h"
#include "host_check/firewall/nft_rule_match.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::platform {

struct NftRuleset
{
    std::vector<FilterChain> chains; // every chain of the ip and inet tables
    // Named sets by table ("inet filter").
    std::map<std::string, NftTableSets> sets;
    // Why the text cannot be read as a whole listing; empty when it can.
    std::string unreadable;
};

NftRuleset ParseNftRuleset(std::string_view text);

// The ruleset's view of `datagram`; Open when no base chain is in its way.
FirewallFinding EvaluateNftRuleset(const NftRuleset& ruleset, const InboundDatagram& datagram);

} // namespace ostrell::platform
