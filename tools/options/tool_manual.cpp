#include "tool_manual.h"

#include "option_completion.h"

namespace ostrell::tool_options {

std::string ManOptions(std::span<const Option> options)
{
    std::string page;
    for (const Option& option : options) {
        if (!option.manSection.empty()) {
            page += ".SS " + std::string(option.manSection) + "\n";
        }
        if (!option.man.empty()) {
            page += ".TP\n" + std::string(option.man) + "\n";
        }
    }
    return page;
}

std::string ManPage(const ToolManual& manual, std::span<const Option> options)
{
    constexpr std::string_view kHelpAndVersion = R"(.TP
.BR \-h ", " \-\-help
Print the options and exit.
.TP
.B \-\-version
Print the version and exit.
)";
    return std::string(manual.head) + ".SH OPTIONS\n" + ManOptions(options) +
           std::string(manual.optionsTail) + std::string(kHelpAndVersion) +
           std::string(manual.tail);
}

std::string BashCompletion(std::string_view program, std::span<const Option> options,
                           std::string_view extraWords)
{
    std::string function = "_comp_" + std::string(program);
    for (char& c : function) {
        c = c == '-' ? '_' : c;
    }
    const std::string name(program);
    return "# bash completion for " + name +
           "                          -*- shell-script -*-\n"
           "# Made from " +
           name + "'s option rows when it is built.\n\n" + CompletionHelpers(function) + "\n" +
           function +
           "()\n"
           "{\n"
           "    local cur prev words cword split\n"
           "    _init_completion -s || return\n"
           "\n"
           "    case $prev in\n" +
           ValueArms(options, function, "        ") +
           "    esac\n"
           "    $split && return\n"
           "\n"
           "    COMPREPLY=($(compgen -W \"" +
           OptionNames(options) + " " + std::string(extraWords) +
           "\" -- \"$cur\"))\n"
           "} &&\n"
           "    complete -F " +
           function + " " + name + "\n\n# ex: filetype=sh\n";
}

} // namespace ostrell::tool_options
