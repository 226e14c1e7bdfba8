// The one way every program here reads an option word: "--name value",
// "--name=value", a flag alone, and an optional value taken only when the
// next word is no option. Each program words the faults its own way.
#pragma once

#include "option.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ostrell::tool_options {

enum class WordFault
{
    None,
    UnknownOption,
    NeedsValue,
    TakesNoValue,
};

struct OptionWord
{
    // The row, when the program has one of that name.
    const Option* option = nullptr;
    // As written, less an "=value": "--wait".
    std::string_view name;
    // Empty for a flag and for an optional value left out.
    std::string value;
    WordFault fault = WordFault::None;
};

using OptionLookup = std::function<const Option*(std::string_view name)>;

// Reads words[next] and its value; `next` moves past both.
OptionWord ReadOptionWord(std::span<const std::string> words, std::size_t& next,
                          const OptionLookup& find);

bool IsHelpWord(std::string_view word);

// "-h" or "--help" anywhere asks for help, whatever else is wrong.
bool AsksForHelp(std::span<const std::string> words);

} // namespace ostrell::tool_options
