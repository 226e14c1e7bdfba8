// The option list of a --help text, laid out from the option rows: each
// option (or group of options sharing one description) with its help lines
// beside it from `column` on.
#pragma once

#include "option.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ostrell::tool_options {

// The entries of `options` in their order; a row's section heading goes
// before its entry, after an empty line.
std::string OptionHelp(std::span<const Option> options, std::size_t column);

// `text` laid out as a help entry: `heading` indented by two, the lines of
// `text` from `column` on (under the heading when `text` starts with a line
// break). Also lays out a program's list of commands.
std::string HelpEntry(std::string_view heading, std::string_view text, std::size_t column);

} // namespace ostrell::tool_options
