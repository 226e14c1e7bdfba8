// A firewall's chains reduced to what decides one datagram's fate, shared by
// the nftables and iptables readers: rules in order, each matching the
// datagram surely, maybe or not, each with an action; base chains end in
// their policy. Walking a base chain gives a FirewallFinding.
#pragma once

#include "host_check/firewall/firewall_finding.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrell::platform {

enum class RuleMatch
{
    No,
    Yes,
    Maybe // depends on what the reader cannot know (source address, rate, marks, ...)
};

enum class RuleAction
{
    Continue, // counter, log, notrack, ...: the next rule decides
    Accept,
    Drop,
    Reject,
    Jump,
    Goto,
    Return,
    Unknown // a verdict the reader cannot follow (queue to a program, ...)
};

struct ChainRule
{
    std::string text;                // as the tool prints it, for the finding
    std::vector<std::string> tokens; // the match part, for the reader's matcher
    RuleAction action = RuleAction::Continue;
    std::string target; // Jump and Goto: the chain
};

struct FilterChain
{
    std::string table; // as findings name it ("inet filter")
    std::string name;
    bool base = false; // hooked into the input path; its policy decides at its end
    bool policyDrops = false;
    std::vector<ChainRule> rules;
    // A base chain on the ingress hook sees only what comes in through these
    // devices; empty: what comes in through any interface.
    std::vector<std::string> devices = {};
};

using RuleMatcher = std::function<RuleMatch(const ChainRule&)>;
// The chain a jump names, in the same table as `from`; nullptr when none.
using ChainLookup = std::function<const FilterChain*(const FilterChain& from, const std::string&)>;

// The lookup of a reader that keeps every chain in one list (`chains` must
// outlive it).
ChainLookup LookupAmong(const std::vector<FilterChain>& chains);

// The fate of a datagram through base chain `base`: Open, Blocked or
// MayBlock, naming the rule (or the policy) that decides; `tool` goes into
// the finding.
FirewallFinding WalkBaseChain(const FilterChain& base, const RuleMatcher& match,
                              const ChainLookup& lookup, const std::string& tool);

// Several base chains (or tools) all see the datagram: Blocked when one
// blocks it (the first such), else Unknown when one could not be read (its
// note says why), else MayBlock when one may, else Open.
FirewallFinding CombineFindings(const std::vector<FirewallFinding>& findings,
                                const std::string& tool);

} // namespace ostrell::platform
