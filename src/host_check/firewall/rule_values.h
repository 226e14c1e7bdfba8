// The pieces the nftables and iptables readers share: splitting a rule into
// words, and matching a printed value (a number, a range, a set of them, a
// name with a trailing '*') against what the datagram carries.
#pragma once

#include "host_check/firewall/firewall_chains.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::platform {

// Words split at blanks; a quoted text is one word (quotes kept); '{', '}'
// and ',' are words of their own.
std::vector<std::string> SplitRuleWords(std::string_view line);

// The text inside quotes, or the word itself.
std::string Unquoted(std::string_view word);

// Whether a printed port element ("16258", "16000-16300", "16000:16300")
// holds `port`; Maybe when the element is no number (a service name).
RuleMatch PortElementMatch(std::string_view element, std::uint16_t port);

// Whether an interface pattern ("eth0", "eth*", iptables' "eth+") names `name`.
bool InterfacePatternMatches(std::string_view pattern, std::string_view name);

// Yes/No swapped by a negation; Maybe stays.
RuleMatch Negated(RuleMatch match, bool negate);

// The first No wins, then any Maybe.
void Narrow(RuleMatch& result, RuleMatch match);

} // namespace ostrell::platform
