#include "host_check/firewall/nft_rule_match.h"

#include "host_check/firewall/rule_values.h"

#include <algorithm>
#include <array>

namespace ostrell::platform {
namespace {

// Protocols whose expressions a UDP datagram over IPv4 never matches.
constexpr std::array kOtherProtocols = {"tcp",  "sctp", "dccp",    "icmp", "icmpv6", "ip6",
                                        "igmp", "ah",   "udplite", "esp",  "comp",   "arp"};
constexpr std::array kOperators = {
    "==", "!=", "<", ">", "<=", ">=", "eq", "ne", "lt", "gt", "le", "ge"};

template <std::size_t N> bool OneOf(const std::array<const char*, N>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// An operator (implicitly ==) and one value or a { } set of them.
struct Value
{
    std::string op = "==";
    std::vector<std::string> elements;
    std::size_t next = 0;
};

Value ReadValue(const std::vector<std::string>& words, std::size_t i)
{
    Value value;
    if (i < words.size() && OneOf(kOperators, words[i])) {
        value.op = words[i++];
    }
    if (i < words.size() && words[i] == "{") {
        for (++i; i < words.size() && words[i] != "}"; ++i) {
            if (words[i] != ",") {
                value.elements.push_back(Unquoted(words[i]));
            }
        }
        value.next = i + 1;
    } else if (i < words.size()) {
        // A bare list: "ct state established,related".
        value.elements.push_back(Unquoted(words[i]));
        for (++i; i + 1 < words.size() && words[i] == ","; i += 2) {
            value.elements.push_back(Unquoted(words[i + 1]));
        }
        value.next = i;
    } else {
        value.next = i;
    }
    return value;
}

bool Negates(const Value& value)
{
    return value.op == "!=" || value.op == "ne";
}

// Any element matching makes a match; an element the reader cannot judge
// makes a maybe unless another matches.
template <typename ElementMatch> RuleMatch AnyElement(const Value& value, ElementMatch element)
{
    RuleMatch result = RuleMatch::No;
    for (const std::string& text : value.elements) {
        const RuleMatch match = element(text);
        if (match == RuleMatch::Yes) {
            result = RuleMatch::Yes;
            break;
        }
        if (match == RuleMatch::Maybe) {
            result = RuleMatch::Maybe;
        }
    }
    return value.elements.empty() ? RuleMatch::Maybe : result;
}

RuleMatch Ordered(const Value& value, long long actual)
{
    if (value.elements.size() != 1) {
        return RuleMatch::Maybe;
    }
    long long limit = 0;
    try {
        limit = std::stoll(value.elements.front(), nullptr, 0);
    } catch (const std::exception&) {
        return RuleMatch::Maybe;
    }
    const std::string& op = value.op;
    const bool holds = (op == "<" || op == "lt")    ? actual < limit
                       : (op == ">" || op == "gt")  ? actual > limit
                       : (op == "<=" || op == "le") ? actual <= limit
                                                    : actual >= limit;
    return holds ? RuleMatch::Yes : RuleMatch::No;
}

bool IsOrdering(const Value& value)
{
    return value.op != "==" && value.op != "eq" && !Negates(value);
}

class RuleMatcherOfTable
{
public:
    RuleMatcherOfTable(const InboundDatagram& datagram, const NftTableSets* sets)
        : m_datagram(datagram), m_sets(sets)
    {}

    RuleMatch operator()(const ChainRule& rule) const
    {
        const std::vector<std::string>& words = rule.tokens;
        RuleMatch result = RuleMatch::Yes;
        std::size_t i = 0;
        while (i < words.size() && result != RuleMatch::No) {
            i = Step(words, i, result);
        }
        return result;
    }

private:
    // Reads one expression or statement from `i`; the index after it.
    std::size_t Step(const std::vector<std::string>& words, std::size_t i, RuleMatch& result) const
    {
        const std::string& word = words[i];
        const auto at = [&words](std::size_t k) {
            return k < words.size() ? words[k] : std::string();
        };
        if (word == "counter") {
            for (++i; at(i) == "packets" || at(i) == "bytes"; i += 2) {
            }
            return i;
        }
        if (word == "log") {
            for (++i; at(i) == "prefix" || at(i) == "level" || at(i) == "group" ||
                      at(i) == "snaplen" || at(i) == "queue-threshold" || at(i) == "flags";
                 i += 2) {
            }
            return i;
        }
        if (word == "comment") {
            return i + 2;
        }
        if (word == "notrack") {
            return i + 1;
        }
        // Statements that set a value ("meta mark set 1", "ct mark set 1").
        if (at(i + 1) == "set" || at(i + 2) == "set") {
            const std::size_t setAt = at(i + 1) == "set" ? i + 1 : i + 2;
            return ReadValue(words, setAt + 1).next;
        }
        if (OneOf(kOtherProtocols, word)) {
            Narrow(result, RuleMatch::No);
            return words.size();
        }
        if (word == "udp" || word == "th") {
            const std::string field = at(i + 1);
            const Value value = ReadValue(words, i + 2);
            if (field == "dport" || field == "sport") {
                Narrow(result, PortMatch(value, m_datagram.port));
            } else if (field == "length" && word == "udp") {
                Narrow(result, NumberMatch(value, static_cast<long long>(m_datagram.udpLength)));
            } else {
                Narrow(result, RuleMatch::Maybe);
            }
            return Concatenated(words, value.next, result);
        }
        if (word == "iifname" || word == "iif") {
            const Value value = ReadValue(words, i + 1);
            Narrow(result, InterfaceMatch(value));
            return Concatenated(words, value.next, result);
        }
        if (word == "meta" || word == "ip" || word == "ct" || word == "ether") {
            const std::string field = at(i + 1);
            const Value value = ReadValue(words, i + 2);
            Narrow(result, FieldMatch(word, field, value));
            return Concatenated(words, value.next, result);
        }
        // Anything else (an address, a mark, a rate limit, fib, ...) depends
        // on what the reader cannot know.
        Narrow(result, RuleMatch::Maybe);
        return i + 1;
    }

    // "udp dport . ip saddr @pairs": a concatenation the reader does not follow.
    static std::size_t Concatenated(const std::vector<std::string>& words, std::size_t i,
                                    RuleMatch& result)
    {
        if (i < words.size() && words[i] == ".") {
            Narrow(result, RuleMatch::Maybe);
        }
        return i;
    }

    RuleMatch FieldMatch(const std::string& word, const std::string& field,
                         const Value& value) const
    {
        if (word == "meta" && field == "l4proto") {
            return WordMatch(value, {"udp", "17"});
        }
        if (word == "meta" && field == "nfproto") {
            return WordMatch(value, {"ipv4"});
        }
        // The ethertype, as ingress chains ask for it.
        if ((word == "meta" && field == "protocol") || (word == "ether" && field == "type")) {
            return WordMatch(value, {"ip", "0x0800"});
        }
        if (word == "meta" && (field == "iifname" || field == "iif")) {
            return InterfaceMatch(value);
        }
        if (word == "ip" && field == "protocol") {
            return WordMatch(value, {"udp", "17"});
        }
        if (word == "ip" && field == "version") {
            return WordMatch(value, {"4"});
        }
        // A device's reply to a broadcast request is a new flow to conntrack:
        // the request went to 255.255.255.255, the reply comes from the device.
        if (word == "ct" && field == "state") {
            return WordMatch(value, {"new"});
        }
        return RuleMatch::Maybe;
    }

    RuleMatch PortMatch(const Value& value, std::uint16_t port) const
    {
        if (IsOrdering(value)) {
            return Ordered(value, port);
        }
        const RuleMatch match = AnyElement(value, [this, port](const std::string& element) {
            if (element.starts_with('@')) {
                return NamedSetMatch(element.substr(1), port);
            }
            return PortElementMatch(element, port);
        });
        return Negated(match, Negates(value));
    }

    RuleMatch NamedSetMatch(const std::string& name, std::uint16_t port) const
    {
        if (m_sets == nullptr) {
            return RuleMatch::Maybe;
        }
        const auto found = m_sets->find(name);
        if (found == m_sets->end()) {
            return RuleMatch::Maybe;
        }
        Value members;
        members.elements = found->second;
        // An empty set holds nothing.
        return found->second.empty() ? RuleMatch::No
                                     : AnyElement(members, [port](const std::string& e) {
                                           return PortElementMatch(e, port);
                                       });
    }

    static RuleMatch NumberMatch(const Value& value, long long actual)
    {
        if (IsOrdering(value)) {
            return Ordered(value, actual);
        }
        const RuleMatch match = AnyElement(value, [actual](const std::string& element) {
            try {
                return std::stoll(element, nullptr, 0) == actual ? RuleMatch::Yes : RuleMatch::No;
            } catch (const std::exception&) {
                return RuleMatch::Maybe;
            }
        });
        return Negated(match, Negates(value));
    }

    static RuleMatch WordMatch(const Value& value, std::initializer_list<std::string_view> ours)
    {
        const RuleMatch match = AnyElement(value, [ours](const std::string& element) {
            return std::find(ours.begin(), ours.end(), element) != ours.end() ? RuleMatch::Yes
                                                                              : RuleMatch::No;
        });
        return Negated(match, Negates(value));
    }

    RuleMatch InterfaceMatch(const Value& value) const
    {
        const RuleMatch match = AnyElement(value, [this](const std::string& element) {
            return InterfacePatternMatches(element, m_datagram.interfaceName) ? RuleMatch::Yes
                                                                              : RuleMatch::No;
        });
        return Negated(match, Negates(value));
    }

    const InboundDatagram& m_datagram;
    const NftTableSets* m_sets;
};

} // namespace

RuleMatcher NftRuleMatcher(const InboundDatagram& datagram, const NftTableSets* sets)
{
    return RuleMatcherOfTable(datagram, sets);
}

} // namespace ostrell::platform
