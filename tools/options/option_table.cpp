#include "option_table.h"

#include <charconv>

namespace ostrell::tool_options {

const std::string& OptionValue::Text()
{
    if (m_next >= m_arguments.size()) {
        Refuse("needs a value");
    }
    return m_arguments[m_next++];
}

std::uint32_t OptionValue::Number(std::uint32_t max, std::uint32_t min)
{
    const std::string& text = Text();
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
        Refuse("needs a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
}

void OptionValue::Refuse(std::string_view what) const
{
    throw UsageError{std::string(m_option) + " " + std::string(what)};
}

ReadOutcome ReadOptionWords(std::span<const std::string> arguments, VersionOption version,
                            const RowReader& readRow)
{
    ReadOutcome outcome;
    try {
        for (std::size_t next = 0; next < arguments.size();) {
            const std::string& option = arguments[next++];
            if (option == "-h" || option == "--help") {
                outcome.help = true;
                return outcome;
            }
            if (option == "--version" && version == VersionOption::Offered) {
                outcome.version = true;
                return outcome;
            }
            OptionValue value(option, arguments, next);
            if (!readRow(option, value)) {
                throw UsageError{"unknown option " + option};
            }
        }
    } catch (const UsageError& fault) {
        outcome.error = fault.message;
    }
    return outcome;
}

} // namespace ostrell::tool_options
