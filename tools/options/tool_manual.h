// A lab tool's man page and bash completion, made from its option rows and
// the texts around them.
#pragma once

#include "option.h"

#include <span>
#include <string>
#include <string_view>

namespace ostrell::tool_options {

struct ToolManual
{
    std::string_view program{};
    // From .TH to the end of DESCRIPTION.
    std::string_view head{};
    // After the options' entries in OPTIONS (roff), before those of -h,
    // --help and --version, which every tool with a man page answers.
    std::string_view optionsTail{};
    // The sections after OPTIONS.
    std::string_view tail{};
};

// The options' entries: each row's subsection heading and its entry.
std::string ManOptions(std::span<const Option> options);

std::string ManPage(const ToolManual& manual, std::span<const Option> options);

// The bash completion of a program whose words are all options;
// `extraWords` are the ones no row holds ("--help --version").
std::string BashCompletion(std::string_view program, std::span<const Option> options,
                           std::string_view extraWords);

} // namespace ostrell::tool_options
