// The command line of the lab tools (ostrell-devsim, ostrell-flood), read the
// way ostrell-cli reads its commands: each tool lists its options in a table,
// one row per option with the function that takes its value into the tool's
// settings, and the reader walks the words, finds each one's row and reports
// the first fault in words for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ostrell::tool_options {

// A fault in the command line, said for the user; a row's function throws it
// for a value it refuses.
struct UsageError
{
    std::string message;
};

// The option at hand and the words after it, for its row to read its value.
class OptionValue
{
public:
    OptionValue(std::string_view option, std::span<const std::string> arguments, std::size_t& next)
        : m_option(option), m_arguments(arguments), m_next(next)
    {}

    std::string_view Option() const { return m_option; }
    // The next word; "OPTION needs a value" when there is none.
    const std::string& Text();
    // The next word as a whole number from `min` to `max`.
    std::uint32_t Number(std::uint32_t max, std::uint32_t min = 0);
    // Throws UsageError{"OPTION " + what}.
    [[noreturn]] void Refuse(std::string_view what) const;

private:
    std::string_view m_option;
    std::span<const std::string> m_arguments;
    std::size_t& m_next;
};

template <class Settings> struct OptionRow
{
    std::string_view name;
    // Reads the option's value, if it has one, into the settings.
    void (*read)(OptionValue& value, Settings& settings);
};

struct ReadOutcome
{
    // "-h" or "--help" was met, or "--version" where the tool has one; the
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

// Finds a word's row and reads it; false when the tool has no such option.
using RowReader = std::function<bool(std::string_view option, OptionValue& value)>;

ReadOutcome ReadOptionWords(std::span<const std::string> arguments, VersionOption version,
                            const RowReader& readRow);

template <class Settings>
ReadOutcome ReadOptions(std::span<const std::string> arguments,
                        std::span<const OptionRow<Settings>> table, Settings& settings,
                        VersionOption version = VersionOption::None)
{
    return ReadOptionWords(arguments, version, [&](std::string_view option, OptionValue& value) {
        for (const OptionRow<Settings>& row : table) {
            if (row.name == option) {
                row.read(value, settings);
                return true;
            }
        }
        return false;
    });
}

} // namespace ostrell::tool_options
