#include "cli_manual.h"

#include "cli/command_table.h"
#include "option_completion.h"

#include <algorithm>
#include <vector>

namespace ostrell::manuals {
namespace {

using cli::CommandGroup;
using cli::CommandGroups;
using cli::CommandRow;
using cli::Commands;
using cli::Program;

constexpr std::string_view kFunction = "_comp_ostrell_cli";

// The words that may follow the program's name: the single-word commands
// and the groups, in the table's order.
std::string FirstWords()
{
    std::vector<std::string_view> words;
    for (const CommandRow* command : Commands()) {
        const std::string_view first = command->name.substr(0, command->name.find(' '));
        if (std::find(words.begin(), words.end(), first) == words.end()) {
            words.push_back(first);
        }
    }
    std::string text;
    for (const std::string_view word : words) {
        text += std::string(text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

// A group's second words: "check apply".
std::string SecondWords(const CommandGroup& group)
{
    std::string text;
    for (const CommandRow* command : Commands()) {
        if (command->name.starts_with(std::string(group.name) + " ")) {
            text += std::string(text.empty() ? "" : " ") +
                    std::string(command->name.substr(group.name.size() + 1));
        }
    }
    return text;
}

std::string GroupPattern()
{
    std::string names;
    for (const CommandGroup* group : CommandGroups()) {
        names += std::string(names.empty() ? "" : "|") + std::string(group->name);
    }
    return "@(" + names + ")";
}

std::string CommandArm(const CommandRow& command)
{
    const bool twoWords = command.name.find(' ') != std::string_view::npos;
    std::string arm =
        "        " +
        (twoWords ? "\"" + std::string(command.name) + "\"" : std::string(command.name)) + ")\n";
    const std::vector<tool_options::Option> options = cli::AllOptions(command);
    const std::string arms = tool_options::ValueArms(options, kFunction, "                ");
    if (!arms.empty()) {
        arm += "            case $prev in\n" + arms + "            esac\n";
    }
    arm += "            options=\"" + tool_options::OptionNames(options) + "\"\n";
    if (command.TakesArgument()) {
        arm += "            takes_argument=yes argument_files='" +
               std::string(command.argumentFiles) + "'\n";
        const std::string values = tool_options::ValueOptionPattern(options);
        arm += "            value_options='" + values + "'\n";
    }
    return arm + "            ;;\n";
}

} // namespace

std::string CliManPage()
{
    const cli::ProgramRow& program = Program();
    std::string page(program.manHead);
    for (const CommandRow* command : Commands()) {
        page += std::string(command->manSynopsis) + "\n.br\n";
    }
    page += std::string(program.manSynopsisTail) + std::string(program.manDescription);
    page += ".SH COMMANDS\n";
    for (const CommandRow* command : Commands()) {
        page += ".TP\n" + std::string(command->man) + "\n";
    }
    page += ".SH OPTIONS\n";
    // Options several commands share with their entry (the site options)
    // are described once.
    std::vector<std::string_view> described;
    for (const CommandRow* command : Commands()) {
        for (const tool_options::Option& option : cli::AllOptions(*command)) {
            if (!option.man.empty() &&
                std::find(described.begin(), described.end(), option.man) == described.end()) {
                described.push_back(option.man);
                page += ".TP\n" + std::string(option.man) + "\n";
            }
        }
    }
    page += std::string(program.manOptionsTail);
    for (const CommandGroup* group : CommandGroups()) {
        page += ".SH " + std::string(group->manSection) + "\n" + std::string(group->man);
    }
    return page + std::string(program.manTail);
}

std::string CliBashCompletion()
{
    const std::string function(kFunction);
    std::string groupArms;
    for (const CommandGroup* group : CommandGroups()) {
        groupArms += "            " + std::string(group->name) + ") COMPREPLY=($(compgen -W \"" +
                     SecondWords(*group) + "\" -- \"$cur\")) ;;\n";
    }
    std::string commandArms;
    for (const CommandRow* command : Commands()) {
        commandArms += CommandArm(*command);
    }
    const std::string first = FirstWords();
    return "# bash completion for ostrell-cli                          -*- shell-script -*-\n"
           "# Made from ostrell-cli's command table when it is built.\n\n" +
           tool_options::CompletionHelpers(function) + "\n" + function +
           "()\n"
           "{\n"
           "    local cur prev words cword split\n"
           "    _init_completion -s || return\n"
           "\n"
           "    local command=\"\" i\n"
           "    for ((i = 1; i < cword; i++)); do\n"
           "        if [[ ${words[i]} != -* ]]; then\n"
           "            command=${words[i]}\n"
           "            break\n"
           "        fi\n"
           "    done\n"
           "    # A group's word and the next one name a command.\n"
           "    if [[ $command == " +
           GroupPattern() +
           " ]]; then\n"
           "        if ((cword == i + 1)); then\n"
           "            case $command in\n" +
           groupArms +
           "            esac\n"
           "            return\n"
           "        fi\n"
           "        command+=\" ${words[i + 1]}\"\n"
           "        ((i++))\n"
           "    fi\n"
           "\n"
           "    local options=\"\" takes_argument=\"\" argument_files=\"\" value_options=\"\"\n"
           "    case $command in\n"
           "        \"\")\n"
           "            COMPREPLY=($(compgen -W \"" +
           first +
           " help --help --version\" -- \"$cur\"))\n"
           "            return\n"
           "            ;;\n"
           "        help)\n"
           "            ((cword == i + 1)) &&\n"
           "                COMPREPLY=($(compgen -W \"" +
           first +
           "\" -- \"$cur\"))\n"
           "            return\n"
           "            ;;\n" +
           commandArms +
           "        *) return ;;\n"
           "    esac\n"
           "    $split && return\n"
           "\n"
           "    # The command's one word that is no option (a file) comes first.\n"
           "    if [[ -n $takes_argument && $cur != -* ]]; then\n"
           "        local given=\"\" j\n"
           "        for ((j = i + 1; j < cword; j++)); do\n"
           "            # shellcheck disable=SC2053 # value_options is a pattern\n"
           "            [[ ${words[j]} != -* && ${words[j - 1]} != $value_options ]] && given=yes\n"
           "        done\n"
           "        if [[ -z $given ]]; then\n"
           "            _filedir ${argument_files:+\"$argument_files\"}\n"
           "            return\n"
           "        fi\n"
           "    fi\n"
           "\n"
           "    # Each option may be given once: offer only those not on the line yet.\n"
           "    local option word remaining=\"--help\"\n"
           "    for option in $options; do\n"
           "        for word in \"${words[@]:i+1:cword-i-1}\"; do\n"
           "            [[ ${word%%=*} == \"$option\" ]] && continue 2\n"
           "        done\n"
           "        remaining+=\" $option\"\n"
           "    done\n"
           "    COMPREPLY=($(compgen -W \"$remaining\" -- \"$cur\"))\n"
           "} &&\n"
           "    complete -F " +
           function + " ostrell-cli\n\n# ex: filetype=sh\n";
}

} // namespace ostrell::manuals
