#include "option_table.h"

#include <charconv>

namespace ostrell::tool_options {

std::uint32_t OptionValue::Number(std::uint32_t max, std::uint32_t min) const
{
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(m_value.data(), m_value.data() + m_value.size(), value);
    if (error != std::errc{} || end != m_value.data() + m_value.size() || value < min ||
        value > max) {
        Refuse("needs a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
}

void OptionValue::Refuse(std::string_view what) const
{
    throw UsageError{std::string(m_option) + " " + std::string(what)};
}

ReadOutcome ReadOptionWords(std::span<const std::string> arguments, VersionOption version,
                            const OptionLookup& find, const RowReader& readRow)
{
    ReadOutcome outcome;
    if (AsksForHelp(arguments)) {
        outcome.help = true;
        return outcome;
    }
    try {
        for (std::size_t next = 0; next < arguments.size();) {
            if (arguments[next] == "--version" && version == VersionOption::Offered) {
                outcome.version = true;
                return outcome;
            }
            OptionWord word = ReadOptionWord(arguments, next, find);
            const std::string name(word.name);
            switch (word.fault) {
            case WordFault::UnknownOption:
                throw UsageError{"unknown option " + name};
            case WordFault::NeedsValue:
                throw UsageError{name + " needs a value"};
            case WordFault::TakesNoValue:
                throw UsageError{name + " takes no value"};
            case WordFault::None:
                break;
            }
            OptionValue value(word.option->name, std::move(word.value));
            readRow(*word.option, value);
        }
    } catch (const UsageError& fault) {
        outcome.error = fault.message;
    }
    return outcome;
}

} // namespace ostrell::tool_options
