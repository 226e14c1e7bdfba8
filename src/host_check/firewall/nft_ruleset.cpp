#include "host_check/firewall/nft_ruleset.h"

#include "host_check/firewall/rule_values.h"

#include <algorithm>
#include <array>
#include <set>
#include <sstream>

namespace ostrell::platform {
namespace {

constexpr const char* kNftTool = "nftables";

// Protocols whose expressions a UDP datagram over IPv4 never matches.
constexpr std::array kOtherProtocols = {"tcp",  "sctp", "dccp",    "icmp", "icmpv6", "ip6",
                                        "igmp", "ah",   "udplite", "esp",  "comp",   "arp"};
constexpr std::array kVerdicts = {"accept", "drop",     "reject", "queue",
                                  "return", "continue", "jump",   "goto"};
constexpr std::array kOperators = {
    "==", "!=", "<", ">", "<=", ">=", "eq", "ne", "lt", "gt", "le", "ge"};

template <std::size_t N> bool OneOf(const std::array<const char*, N>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::string Trimmed(std::string_view line)
{
    const std::size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = line.find_last_not_of(" \t\r");
    return std::string(line.substr(begin, end - begin + 1));
}

// Length of the digits at `at`, 0 when there are none.
std::size_t DigitsAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    return end - at;
}

// The rule as written, without the " packets N bytes M" a counter adds: the
// values change with every datagram and would make two listings differ.
std::string WithoutCounterValues(std::string_view line)
{
    static constexpr std::string_view kPackets = " packets ";
    static constexpr std::string_view kBytes = " bytes ";
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = line.find(kPackets); at != std::string_view::npos;
         at = line.find(kPackets, at + 1)) {
        const std::size_t packetDigits = DigitsAt(line, at + kPackets.size());
        const std::size_t bytesAt = at + kPackets.size() + packetDigits;
        if (packetDigits == 0 || line.substr(bytesAt, kBytes.size()) != kBytes) {
            continue;
        }
        const std::size_t byteDigits = DigitsAt(line, bytesAt + kBytes.size());
        if (byteDigits == 0) {
            continue;
        }
        text.append(line.substr(from, at - from));
        from = bytesAt + kBytes.size() + byteDigits;
        at = from - 1;
    }
    text.append(line.substr(from));
    return text;
}

// The line without a comment nft put after it ("table ip filter { # ..."),
// a '#' in quotes aside.
std::string WithoutComment(const std::string& line)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return Trimmed(std::string_view(line).substr(0, i));
        }
    }
    return line;
}

int BraceBalance(std::string_view line)
{
    int balance = 0;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '{') {
            ++balance;
        } else if (!quoted && c == '}') {
            --balance;
        }
    }
    return balance;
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
    RuleMatcherOfTable(const InboundDatagram& datagram,
                       const std::map<std::string, std::vector<std::string>>* sets)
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
    const std::map<std::string, std::vector<std::string>>* m_sets;
};

ChainRule ParseNftRule(const std::string& line)
{
    ChainRule rule;
    rule.text = WithoutCounterValues(line);
    const std::vector<std::string> words = SplitRuleWords(line);
    int depth = 0;
    std::size_t verdictAt = words.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
        depth += words[i] == "{" ? 1 : words[i] == "}" ? -1 : 0;
        if (depth == 0 && OneOf(kVerdicts, words[i])) {
            verdictAt = i;
            break;
        }
        // A verdict map picks the verdict by value: the reader does not follow it.
        if (words[i] == "vmap") {
            rule.tokens.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
            rule.tokens.push_back("vmap");
            rule.action = RuleAction::Unknown;
            return rule;
        }
    }
    rule.tokens.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(verdictAt));
    if (verdictAt == words.size()) {
        return rule;
    }
    const std::string& verdict = words[verdictAt];
    if (verdict == "accept") {
        rule.action = RuleAction::Accept;
    } else if (verdict == "drop") {
        rule.action = RuleAction::Drop;
    } else if (verdict == "reject") {
        rule.action = RuleAction::Reject;
    } else if (verdict == "return") {
        rule.action = RuleAction::Return;
    } else if (verdict == "continue") {
        rule.action = RuleAction::Continue;
    } else if (verdict == "jump" || verdict == "goto") {
        rule.action = verdict == "jump" ? RuleAction::Jump : RuleAction::Goto;
        rule.target = verdictAt + 1 < words.size() ? Unquoted(words[verdictAt + 1]) : std::string();
    } else {
        rule.action = RuleAction::Unknown;
    }
    return rule;
}

// "type filter hook input priority filter; policy drop;", or on the
// ingress hook "type filter hook ingress device "eth0" priority filter;"
// ("devices = { eth0, eth1 }" for several).
void ReadChainHeader(const std::string& line, FilterChain& chain, const std::string& family)
{
    std::string text = line;
    std::replace(text.begin(), text.end(), ';', ' ');
    const std::vector<std::string> words = SplitRuleWords(text);
    std::string type, hook, policy;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string& next = words[i + 1];
        if (words[i] == "type") {
            type = next;
        } else if (words[i] == "hook") {
            hook = next;
        } else if (words[i] == "policy") {
            policy = next;
        } else if (words[i] == "device") {
            chain.devices.push_back(Unquoted(next));
        } else if (words[i] == "devices") {
            for (std::size_t k = i + 1; k < words.size() && words[k] != "}"; ++k) {
                if (words[k] != "=" && words[k] != "{" && words[k] != ",") {
                    chain.devices.push_back(Unquoted(words[k]));
                }
            }
        }
    }
    const bool inputPath =
        (family == "ip" || family == "inet") && (hook == "input" || hook == "prerouting");
    // An ingress chain hooked on no device sees nothing.
    const bool ingress =
        (family == "netdev" || family == "inet") && hook == "ingress" && !chain.devices.empty();
    chain.base = type == "filter" && (inputPath || ingress);
    chain.policyDrops = policy == "drop";
}

// Why the listing is not nft's whole text: a brace closing what never
// opened, text outside any table, or (a listing cut short) a block left
// open at the end. Empty when its shape is sound.
std::string ShapeProblem(std::string_view text)
{
    std::istringstream lines{std::string(text)};
    std::string raw;
    int depth = 0;
    std::size_t number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        const std::string line = WithoutComment(Trimmed(raw));
        const auto where = [number] {
            return "line " + std::to_string(number) + " of nft's listing";
        };
        const int before = depth;
        depth += BraceBalance(line);
        if (depth < 0) {
            return where() + " closes a block never opened";
        }
        if (before == 0 && !line.empty() && !line.starts_with("table ")) {
            return where() + " is outside any table";
        }
    }
    if (depth > 0) {
        return "nft's listing ends inside a table, as if cut short";
    }
    return {};
}

std::vector<std::string> SetElements(const std::string& text)
{
    std::vector<std::string> elements;
    const std::vector<std::string> words = SplitRuleWords(text);
    const auto open = std::find(words.begin(), words.end(), "{");
    for (auto it = open == words.end() ? words.end() : open + 1; it != words.end() && *it != "}";
         ++it) {
        if (*it != ",") {
            elements.push_back(Unquoted(*it));
        }
    }
    return elements;
}

} // namespace

NftRuleset ParseNftRuleset(std::string_view text)
{
    enum class Block
    {
        Table,
        Chain,
        Set,
        Other
    };
    NftRuleset ruleset;
    ruleset.unreadable = ShapeProblem(text);
    if (!ruleset.unreadable.empty()) {
        return ruleset;
    }
    std::vector<Block> open;
    std::string table;
    std::string family;
    std::set<std::string> dormant;
    std::string setName;
    std::string elements; // a set's elements while they span lines
    int elementBalance = 0;
    std::istringstream lines{std::string(text)};
    std::string raw;
    while (std::getline(lines, raw)) {
        const std::string line = WithoutComment(Trimmed(raw));
        if (elementBalance > 0) {
            elements += ' ' + line;
            elementBalance += BraceBalance(line);
            if (elementBalance <= 0) {
                ruleset.sets[table][setName] = SetElements(elements);
            }
            continue;
        }
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        if (line == "}") {
            if (!open.empty()) {
                open.pop_back();
            }
            continue;
        }
        const bool opens = line.ends_with('{');
        const Block where = open.empty() ? Block::Other : open.back();
        if (open.empty()) {
            if (line.starts_with("table ") && opens) {
                std::istringstream words(line);
                std::string keyword, name;
                words >> keyword >> family >> name;
                table = family + " " + Unquoted(name);
                open.push_back(Block::Table);
            } else if (opens) {
                open.push_back(Block::Other);
            }
            continue;
        }
        // A dormant table's chains see nothing until it is woken.
        if (where == Block::Table && line.starts_with("flags ")) {
            std::string flags = line.substr(6);
            std::replace(flags.begin(), flags.end(), ',', ' ');
            std::istringstream words(flags);
            std::string flag;
            while (words >> flag) {
                if (flag == "dormant") {
                    dormant.insert(table);
                }
            }
            continue;
        }
        if (where == Block::Table && opens) {
            std::istringstream words(line);
            std::string keyword, name;
            words >> keyword >> name;
            if (keyword == "chain") {
                ruleset.chains.push_back(FilterChain{table, Unquoted(name), false, false, {}});
                open.push_back(Block::Chain);
            } else if (keyword == "set") {
                setName = Unquoted(name);
                ruleset.sets[table][setName];
                open.push_back(Block::Set);
            } else {
                open.push_back(Block::Other);
            }
            continue;
        }
        if (where == Block::Chain) {
            FilterChain& chain = ruleset.chains.back();
            if (line.starts_with("type ")) {
                ReadChainHeader(line, chain, family);
            } else if (!line.starts_with("comment ") && !line.starts_with("devices ")) {
                chain.rules.push_back(ParseNftRule(line));
            }
            continue;
        }
        if (where == Block::Set && line.starts_with("elements")) {
            elements = line;
            elementBalance = BraceBalance(line);
            if (elementBalance <= 0) {
                ruleset.sets[table][setName] = SetElements(elements);
            }
            continue;
        }
        if (opens) {
            open.push_back(Block::Other);
        }
    }
    for (FilterChain& chain : ruleset.chains) {
        chain.base = chain.base && !dormant.contains(chain.table);
    }
    return ruleset;
}

FirewallFinding EvaluateNftRuleset(const NftRuleset& ruleset, const InboundDatagram& datagram)
{
    const ChainLookup lookup = [&ruleset](const FilterChain& from,
                                          const std::string& name) -> const FilterChain* {
        for (const FilterChain& chain : ruleset.chains) {
            if (chain.table == from.table && chain.name == name) {
                return &chain;
            }
        }
        return nullptr;
    };
    if (!ruleset.unreadable.empty()) {
        FirewallFinding unknown;
        unknown.tool = kNftTool;
        unknown.note = ruleset.unreadable;
        return unknown;
    }
    std::vector<FirewallFinding> findings;
    for (const FilterChain& chain : ruleset.chains) {
        const bool seesIt =
            chain.devices.empty() ||
            std::any_of(chain.devices.begin(), chain.devices.end(), [&](const std::string& device) {
                return InterfacePatternMatches(device, datagram.interfaceName);
            });
        if (!chain.base || !seesIt) {
            continue;
        }
        const auto sets = ruleset.sets.find(chain.table);
        const RuleMatcherOfTable matcher(datagram,
                                         sets == ruleset.sets.end() ? nullptr : &sets->second);
        findings.push_back(WalkBaseChain(chain, matcher, lookup, kNftTool));
    }
    return CombineFindings(findings, kNftTool);
}

} // namespace ostrell::platform
