#include "option_help.h"

namespace ostrell::tool_options {

std::string HelpEntry(std::string_view heading, std::string_view text, std::size_t column)
{
    std::string entry = "  " + std::string(heading);
    if (text.empty()) {
        return entry + '\n';
    }
    if (text.starts_with('\n')) {
        text.remove_prefix(1);
        entry += '\n';
    } else {
        entry.append(entry.size() + 2 <= column ? column - entry.size() : 2, ' ');
    }
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (entry.back() == '\n') {
            entry.append(column, ' ');
        }
        entry += text.substr(0, end);
        entry += '\n';
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return entry;
}

std::string OptionHelp(std::span<const Option> options, std::size_t column)
{
    std::string help;
    std::string group;
    for (const Option& option : options) {
        if (!option.section.empty()) {
            help += "\n" + std::string(option.section) + "\n";
        }
        if (option.help.empty()) {
            group += std::string(group.empty() ? "" : ", ") + std::string(option.name);
            continue;
        }
        std::string heading;
        if (group.empty()) {
            heading = std::string(option.name);
            if (!option.valueName.empty()) {
                heading += " " + std::string(option.valueName);
            }
        } else {
            heading = group + ", " + std::string(option.name);
            group.clear();
        }
        help += HelpEntry(heading, option.help, column);
    }
    return help;
}

} // namespace ostrell::tool_options
