// What the text of `iptables-save` says about a datagram coming in: the
// built-in chains of the input path (filter INPUT, raw and mangle
// PREROUTING, mangle and security INPUT) and the chains they jump to.
// Options the reader does not know make a rule match "maybe", never "no"; a
// text not shaped as iptables-save prints (a table without its COMMIT, as a
// cut listing ends, or lines outside a table) gives Unknown with the reason.
#pragma once

#include "host_check/firewall/firewall_chains.h"
#include "host_check/firewall/firewall_finding.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrell::platform {

struct IptablesRules
{
    std::vector<FilterChain> chains; // every chain; table names as iptables has them
    // Why the text cannot be read as a whole listing; empty when it can.
    std::string unreadable;
};

IptablesRules ParseIptablesSave(std::string_view text);

// The rules' view of `datagram`; Open when no built-in chain is in its way.
FirewallFinding EvaluateIptablesRules(const IptablesRules& rules, const InboundDatagram& datagram);

} // namespace ostrell::platform
