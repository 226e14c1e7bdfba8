#include "config_words.h"

#include <cctype>
#include <sstream>
#include <string_view>

namespace ostrell::tool_options {
namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<std::vector<std::string>> ConfigWords(const std::string& text, std::string& error)
{
    std::vector<std::string> words;
    std::istringstream lines(text);
    std::string line;
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        const std::string_view content = Trimmed(std::string_view(line).substr(0, line.find('#')));
        if (content.empty()) {
            continue;
        }
        const std::size_t equals = content.find('=');
        const std::string key(Trimmed(content.substr(0, equals)));
        if (key.empty() || key.front() == '-') {
            error = "line " + std::to_string(number) + " is not 'key = value'";
            return std::nullopt;
        }
        words.push_back("--" + key);
        if (equals != std::string_view::npos) {
            words.emplace_back(Trimmed(content.substr(equals + 1)));
        }
    }
    return words;
}

} // namespace ostrell::tool_options
