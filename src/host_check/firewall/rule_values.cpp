#include "host_check/firewall/rule_values.h"

#include <charconv>

namespace ostrell::platform {
namespace {

bool ParsePort(std::string_view text, std::uint32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value <= 0xFFFF;
}

} // namespace

std::vector<std::string> SplitRuleWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&words, &word] {
        if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close + 1;
            word.append(line.substr(i, end - i));
            i = end - 1;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            flush();
        } else if (c == '{' || c == '}' || c == ',') {
            flush();
            words.emplace_back(1, c);
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

std::string Unquoted(std::string_view word)
{
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
        return std::string(word.substr(1, word.size() - 2));
    }
    return std::string(word);
}

RuleMatch PortElementMatch(std::string_view element, std::uint16_t port)
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    const std::size_t dash = element.find_first_of("-:");
    if (dash == std::string_view::npos) {
        if (!ParsePort(element, low)) {
            return RuleMatch::Maybe;
        }
        return low == port ? RuleMatch::Yes : RuleMatch::No;
    }
    if (!ParsePort(element.substr(0, dash), low) || !ParsePort(element.substr(dash + 1), high)) {
        return RuleMatch::Maybe;
    }
    return low <= port && port <= high ? RuleMatch::Yes : RuleMatch::No;
}

bool InterfacePatternMatches(std::string_view pattern, std::string_view name)
{
    if (!pattern.empty() && (pattern.back() == '*' || pattern.back() == '+')) {
        return name.starts_with(pattern.substr(0, pattern.size() - 1));
    }
    return pattern == name;
}

RuleMatch Negated(RuleMatch match, bool negate)
{
    if (!negate || match == RuleMatch::Maybe) {
        return match;
    }
    return match == RuleMatch::Yes ? RuleMatch::No : RuleMatch::Yes;
}

void Narrow(RuleMatch& result, RuleMatch match)
{
    if (match == RuleMatch::No || result == RuleMatch::No) {
        result = RuleMatch::No;
    } else if (match == RuleMatch::Maybe) {
        result = RuleMatch::Maybe;
    }
}

} // namespace ostrell::platform
