#include "host_check/firewall/iptables_rules.h"

#include "host_check/firewall/rule_values.h"

#include <algorithm>
#include <sstream>

namespace ostrell::platform {
namespace {

constexpr const char* kIptablesTool = "iptables";

bool IsInputPath(const std::string& table, const std::string& chain)
{
    if (chain == "INPUT") {
        return table == "filter" || table == "mangle" || table == "security";
    }
    return chain == "PREROUTING" && (table == "raw" || table == "mangle");
}

// Targets that change or note a packet and let the next rule decide.
bool IsPassingTarget(const std::string& target)
{
    static const std::vector<std::string> passing = {
        "LOG",   "NFLOG", "ULOG",     "MARK", "CONNMARK", "CT",  "NOTRACK", "TRACE",
        "AUDIT", "DSCP",  "CLASSIFY", "TOS",  "TTL",      "SET", "TCPMSS"};
    return std::find(passing.begin(), passing.end(), target) != passing.end();
}

// The words of a list option ("53,16000:16300"), split at its commas.
std::vector<std::string> ListElements(const std::vector<std::string>& words, std::size_t i)
{
    std::vector<std::string> elements;
    for (; i < words.size(); i += 2) {
        elements.push_back(Unquoted(words[i]));
        if (i + 1 >= words.size() || words[i + 1] != ",") {
            break;
        }
    }
    return elements;
}

std::size_t AfterList(const std::vector<std::string>& words, std::size_t i)
{
    while (i + 1 < words.size() && words[i + 1] == ",") {
        i += 2;
    }
    return i + 1;
}

RuleMatch AnyPort(const std::vector<std::string>& elements, std::uint16_t port)
{
    RuleMatch result = RuleMatch::No;
    for (const std::string& element : elements) {
        const RuleMatch match = PortElementMatch(element, port);
        if (match == RuleMatch::Yes) {
            return match;
        }
        if (match == RuleMatch::Maybe) {
            result = match;
        }
    }
    return result;
}

RuleMatch MatchIptablesRule(const ChainRule& rule, const InboundDatagram& datagram)
{
    const std::vector<std::string>& words = rule.tokens;
    RuleMatch result = RuleMatch::Yes;
    bool negate = false;
    for (std::size_t i = 0; i < words.size() && result != RuleMatch::No;) {
        const std::string& option = words[i];
        if (option == "!") {
            negate = true;
            ++i;
            continue;
        }
        const std::string value = i + 1 < words.size() ? Unquoted(words[i + 1]) : std::string();
        std::size_t next = i + 2;
        if (option == "-p" || option == "--protocol") {
            const bool udp = value == "udp" || value == "17" || value == "all" || value == "0";
            Narrow(result, Negated(udp ? RuleMatch::Yes : RuleMatch::No, negate));
        } else if (option == "-i" || option == "--in-interface") {
            const bool ours = InterfacePatternMatches(value, datagram.interfaceName);
            Narrow(result, Negated(ours ? RuleMatch::Yes : RuleMatch::No, negate));
        } else if (option == "--dport" || option == "--destination-port" || option == "--sport" ||
                   option == "--source-port") {
            Narrow(result, Negated(PortElementMatch(value, datagram.port), negate));
        } else if (option == "--dports" || option == "--destination-ports" ||
                   option == "--sports" || option == "--source-ports" || option == "--ports") {
            Narrow(result, Negated(AnyPort(ListElements(words, i + 1), datagram.port), negate));
            next = AfterList(words, i + 1);
        } else if (option == "--ctstate" || option == "--state") {
            // A reply to a broadcast request is a new flow to conntrack.
            const std::vector<std::string> states = ListElements(words, i + 1);
            const bool isNew = std::find(states.begin(), states.end(), "NEW") != states.end();
            Narrow(result, Negated(isNew ? RuleMatch::Yes : RuleMatch::No, negate));
            next = AfterList(words, i + 1);
        } else if (option == "-m" || option == "--match" || option == "--comment") {
            // Loading a match module, or a comment: no condition by itself.
        } else {
            Narrow(result, RuleMatch::Maybe);
            next = i + 1;
        }
        negate = false;
        i = next;
    }
    return result;
}

ChainRule ParseIptablesRule(const std::string& line, const std::vector<std::string>& words)
{
    ChainRule rule;
    rule.text = line;
    // "-A CHAIN": the rule's own words follow.
    std::size_t end = words.size();
    for (std::size_t i = 2; i < words.size(); ++i) {
        if ((words[i] == "-j" || words[i] == "--jump" || words[i] == "-g" ||
             words[i] == "--goto") &&
            i + 1 < words.size()) {
            end = i;
            const std::string& target = words[i + 1];
            const bool isGoto = words[i] == "-g" || words[i] == "--goto";
            if (target == "ACCEPT") {
                rule.action = RuleAction::Accept;
            } else if (target == "DROP") {
                rule.action = RuleAction::Drop;
            } else if (target == "REJECT") {
                rule.action = RuleAction::Reject;
            } else if (target == "RETURN") {
                rule.action = RuleAction::Return;
            } else if (IsPassingTarget(target)) {
                rule.action = RuleAction::Continue;
            } else {
                // A chain of the table, found when walking; else a target
                // the reader does not know.
                rule.action = isGoto ? RuleAction::Goto : RuleAction::Jump;
                rule.target = target;
            }
            break;
        }
    }
    rule.tokens.assign(words.begin() + 2, words.begin() + static_cast<std::ptrdiff_t>(end));
    return rule;
}

} // namespace

IptablesRules ParseIptablesSave(std::string_view text)
{
    IptablesRules rules;
    std::istringstream lines{std::string(text)};
    std::string line;
    std::string table;
    bool inTable = false; // between "*table" and its COMMIT
    std::size_t number = 0;
    const auto unreadable = [&rules](std::string why) {
        rules = IptablesRules{};
        rules.unreadable = std::move(why);
        return rules;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto where = [number] {
            return "line " + std::to_string(number) + " of iptables-save's listing";
        };
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        if (line.starts_with('*') || line == "COMMIT") {
            if (inTable == line.starts_with('*')) {
                return unreadable(where() + (inTable
                                                 ? " begins a table before the last one's COMMIT"
                                                 : " commits no table"));
            }
            inTable = !inTable;
            if (inTable) {
                table = line.substr(1);
            }
            continue;
        }
        if (!inTable || (!line.starts_with(':') && !line.starts_with("-A "))) {
            return unreadable(where() + " is not a table's chain or rule");
        }
        if (line.starts_with(':')) {
            // ":INPUT DROP [0:0]"; a chain of our own has "-" as policy.
            std::istringstream words(line.substr(1));
            std::string name, policy;
            words >> name >> policy;
            rules.chains.push_back(
                FilterChain{table, name, IsInputPath(table, name), policy == "DROP", {}});
        } else if (line.starts_with("-A ")) {
            const std::vector<std::string> words = SplitRuleWords(line);
            if (words.size() < 2) {
                continue;
            }
            auto chain =
                std::find_if(rules.chains.begin(), rules.chains.end(), [&](const FilterChain& c) {
                    return c.table == table && c.name == words[1];
                });
            if (chain == rules.chains.end()) {
                rules.chains.push_back(
                    FilterChain{table, words[1], IsInputPath(table, words[1]), false, {}});
                chain = rules.chains.end() - 1;
            }
            chain->rules.push_back(ParseIptablesRule(line, words));
        }
    }
    if (inTable) {
        return unreadable("iptables-save's listing ends inside table " + table +
                          ", as if cut short");
    }
    return rules;
}

FirewallFinding EvaluateIptablesRules(const IptablesRules& rules, const InboundDatagram& datagram)
{
    const ChainLookup lookup = LookupAmong(rules.chains);
    const RuleMatcher matcher = [&datagram](const ChainRule& rule) {
        return MatchIptablesRule(rule, datagram);
    };
    if (!rules.unreadable.empty()) {
        FirewallFinding unknown;
        unknown.tool = kIptablesTool;
        unknown.note = rules.unreadable;
        return unknown;
    }
    std::vector<FirewallFinding> findings;
    for (const FilterChain& chain : rules.chains) {
        if (chain.base) {
            findings.push_back(WalkBaseChain(chain, matcher, lookup, kIptablesTool));
        }
    }
    return CombineFindings(findings, kIptablesTool);
}

} // namespace ostrell::platform
