// What the text of `nft list ruleset` says about a datagram coming in: its
// input-path base chains (hooks prerouting and input of the ip and inet
// families) and the chains they jump to, with the named sets of port
// numbers a rule may look up. Expressions the reader does not know make a
// rule match "maybe", never "no".
#pragma once

#include "platform/firewall_chains.h"
#include "platform/firewall_finding.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::platform {

struct NftRuleset
{
    std::vector<FilterChain> chains; // every chain of the ip and inet tables
    // Named sets by table ("inet filter") and name: their elements as printed.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> sets;
};

NftRuleset ParseNftRuleset(std::string_view text);

// The ruleset's view of `datagram`; Open when no base chain is in its way.
FirewallFinding EvaluateNftRuleset(const NftRuleset& ruleset, const InboundDatagram& datagram);

} // namespace ostrell::platform
