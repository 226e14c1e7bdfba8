#include "host_check/firewall/nft_ruleset.h"

#include "host_check/firewall/rule_values.h"

#include <algorithm>
#include <array>
#include <set>
#include <sstream>

namespace ostrell::platform {
namespace {

constexpr const char* kNftTool = "nftables";

constexpr std::array<std::string_view, 8> kVerdicts = {"accept", "drop",     "reject", "queue",
                                                       "return", "continue", "jump",   "goto"};

bool IsVerdict(std::string_view word)
{
    return std::find(kVerdicts.begin(), kVerdicts.end(), word) != kVerdicts.end();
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

ChainRule ParseNftRule(const std::string& line)
{
    ChainRule rule;
    rule.text = WithoutCounterValues(line);
    const std::vector<std::string> words = SplitRuleWords(line);
    int depth = 0;
    std::size_t verdictAt = words.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
        depth += words[i] == "{" ? 1 : words[i] == "}" ? -1 : 0;
        if (depth == 0 && IsVerdict(words[i])) {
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

// The kinds of block a line of the listing can sit in.
enum class Block
{
    Table,
    Chain,
    Set,
    Other // a block the reader has no use for (a map, a flowtable, ...)
};

// Reads nft's listing one line at a time (trimmed, comments off) into a
// ruleset, knowing the blocks open around each line.
class ListingReader
{
public:
    explicit ListingReader(NftRuleset& ruleset) : m_ruleset(ruleset) {}

    void Read(const std::string& line)
    {
        if (m_elementBalance > 0) {
            ContinueElements(line);
            return;
        }
        if (line.empty() || line.starts_with('#')) {
            return;
        }
        if (line == "}") {
            CloseBlock();
        } else if (m_open.empty()) {
            ReadOutsideTables(line);
        } else {
            ReadInside(m_open.back(), line);
        }
    }

    // A dormant table's chains see nothing until it is woken.
    void LeaveDormantTablesOut()
    {
        for (FilterChain& chain : m_ruleset.chains) {
            chain.base = chain.base && !m_dormant.contains(chain.table);
        }
    }

private:
    void CloseBlock()
    {
        if (!m_open.empty()) {
            m_open.pop_back();
        }
    }

    void ReadOutsideTables(const std::string& line)
    {
        if (!line.ends_with('{')) {
            return;
        }
        if (line.starts_with("table ")) {
            OpenTable(line);
        } else {
            m_open.push_back(Block::Other);
        }
    }

    // "table inet filter {": findings and sets name the table by family and name.
    void OpenTable(const std::string& line)
    {
        std::istringstream words(line);
        std::string keyword, name;
        words >> keyword >> m_family >> name;
        m_table = m_family + " " + Unquoted(name);
        m_open.push_back(Block::Table);
    }

    void ReadInside(Block block, const std::string& line)
    {
        const bool opens = line.ends_with('{');
        if (block == Block::Table && line.starts_with("flags ")) {
            ReadTableFlags(line);
        } else if (block == Block::Table && opens) {
            OpenTableMember(line);
        } else if (block == Block::Chain) {
            ReadChainLine(line);
        } else if (block == Block::Set && line.starts_with("elements")) {
            StartElements(line);
        } else if (opens) {
            m_open.push_back(Block::Other);
        }
    }

    // "flags dormant", among other flags.
    void ReadTableFlags(const std::string& line)
    {
        std::string flags = line.substr(6);
        std::replace(flags.begin(), flags.end(), ',', ' ');
        std::istringstream words(flags);
        std::string flag;
        while (words >> flag) {
            if (flag == "dormant") {
                m_dormant.insert(m_table);
            }
        }
    }

    // "chain input {", "set blocked {", or a block the reader passes over.
    void OpenTableMember(const std::string& line)
    {
        std::istringstream words(line);
        std::string keyword, name;
        words >> keyword >> name;
        if (keyword == "chain") {
            m_ruleset.chains.push_back(FilterChain{m_table, Unquoted(name), false, false, {}});
            m_open.push_back(Block::Chain);
        } else if (keyword == "set") {
            m_setName = Unquoted(name);
            m_ruleset.sets[m_table][m_setName];
            m_open.push_back(Block::Set);
        } else {
            m_open.push_back(Block::Other);
        }
    }

    // The chain's header ("type filter hook input ...") or one of its rules.
    void ReadChainLine(const std::string& line)
    {
        FilterChain& chain = m_ruleset.chains.back();
        if (line.starts_with("type ")) {
            ReadChainHeader(line, chain, m_family);
        } else if (!line.starts_with("comment ") && !line.starts_with("devices ")) {
            chain.rules.push_back(ParseNftRule(line));
        }
    }

    // "elements = { 22, 80," goes on over the next lines until its brace closes.
    void StartElements(const std::string& line)
    {
        m_elements = line;
        m_elementBalance = BraceBalance(line);
        KeepElementsOnceClosed();
    }

    void ContinueElements(const std::string& line)
    {
        m_elements += ' ' + line;
        m_elementBalance += BraceBalance(line);
        KeepElementsOnceClosed();
    }

    void KeepElementsOnceClosed()
    {
        if (m_elementBalance <= 0) {
            m_ruleset.sets[m_table][m_setName] = SetElements(m_elements);
        }
    }

    NftRuleset& m_ruleset;
    std::vector<Block> m_open; // around the line, the innermost last
    std::string m_table;       // "inet filter"
    std::string m_family;      // "inet"
    std::set<std::string> m_dormant;
    std::string m_setName;
    std::string m_elements; // a set's elements while they span lines
    int m_elementBalance = 0;
};

} // namespace

NftRuleset ParseNftRuleset(std::string_view text)
{
    NftRuleset ruleset;
    ruleset.unreadable = ShapeProblem(text);
    if (!ruleset.unreadable.empty()) {
        return ruleset;
    }
    ListingReader reader(ruleset);
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        reader.Read(WithoutComment(Trimmed(raw)));
    }
    reader.LeaveDormantTablesOut();
    return ruleset;
}

FirewallFinding EvaluateNftRuleset(const NftRuleset& ruleset, const InboundDatagram& datagram)
{
    const ChainLookup lookup = LookupAmong(ruleset.chains);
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
        const RuleMatcher matcher =
            NftRuleMatcher(datagram, sets == ruleset.sets.end() ? nullptr : &sets->second);
        findings.push_back(WalkBaseChain(chain, matcher, lookup, kNftTool));
    }
    return CombineFindings(findings, kNftTool);
}

} // namespace ostrell::platform
