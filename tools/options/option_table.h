// The command line of the lab tools (ostrell-devsim, ostrell-flood,
// ostrell-agent), read the way ostrell-cli reads its commands: each tool
// lists its options in a table, one row per option with its help and the
// function that takes its value into the tool's settings; the reader walks
// the words, finds each one's row and reports the first fault in words for
// the user. A later option overrides an earlier one (the agent's command
// line overrides its config file).
#pragma once

#include "option.h"
#include "option_words.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::tool_options {

// A fault in the command line, said for the user; a row's function throws it
// for a value it refuses.
struct UsageError
{
    std::string message;
};

// The option at hand and its value, for its row to read.
class OptionValue
{
public:
    OptionValue(std::string_view option, std::string value)
        : m_option(option), m_value(std::move(value))
    {}

    std::string_view Option() const { return m_option; }
    const std::string& Text() const { return m_value; }
    // The value as a whole number from `min` to `max`.
    std::uint32_t Number(std::uint32_t max, std::uint32_t min = 0) const;
    // Throws UsageError{"OPTION " + what}.
    [[noreturn]] void Refuse(std::string_view what) const;

private:
    std::string_view m_option;
    std::string m_value;
};

template <class Settings> struct OptionRow
{
    tool_options::Option option;
    // Reads the option's value, if it has one, into the settings.
    void (*read)(OptionValue& value, Settings& settings);
};

struct ReadOutcome
{
    // "-h" or "--help" anywhere, or "--version" where the tool has one; the
    // words after it are not read.
    bool help = false;
    bool version = false;
    // The first fault; empty when every word was read.
    std::string error;
};

enum class VersionOption
{
    None,
    Offered,
};

// Reads a word's option into the settings, by its row.
using RowReader = std::function<void(const Option& option, OptionValue& value)>;

ReadOutcome ReadOptionWords(std::span<const std::string> arguments, VersionOption version,
                            const OptionLookup& find, const RowReader& readRow);

template <class Settings>
ReadOutcome ReadOptions(std::span<const std::string> arguments,
                        std::span<const OptionRow<Settings>> table, Settings& settings,
                        VersionOption version = VersionOption::None)
{
    const auto rowOf = [table](std::string_view name) -> const OptionRow<Settings>* {
        for (const OptionRow<Settings>& row : table) {
            if (row.option.name == name) {
                return &row;
            }
        }
        return nullptr;
    };
    return ReadOptionWords(
        arguments, version,
        [&rowOf](std::string_view name) -> const Option* {
            const auto* row = rowOf(name);
            return row != nullptr ? &row->option : nullptr;
        },
        [&rowOf, &settings](const Option& option, OptionValue& value) {
            rowOf(option.name)->read(value, settings);
        });
}

// The options of a table, for its help text, man page and completion.
template <class Settings> std::vector<Option> Options(std::span<const OptionRow<Settings>> table)
{
    std::vector<Option> options;
    for (const OptionRow<Settings>& row : table) {
        options.push_back(row.option);
    }
    return options;
}

} // namespace ostrell::tool_options
