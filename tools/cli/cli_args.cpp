#include "cli/cli_args.h"

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "option_words.h"

namespace ostrell::cli {
namespace {

using tool_options::IsHelpWord;

// The command named at the start of the words: its row, or its group alone
// (for the group's help), and how many words name it.
struct NamedCommand
{
    const CommandRow* row = nullptr;
    const CommandGroup* group = nullptr;
    std::size_t words = 1;
};

// "check or apply": what a group's second word may be.
std::string GroupChoices(const CommandGroup& group)
{
    std::vector<std::string_view> choices;
    for (const CommandRow* command : Commands()) {
        const std::string_view name = command->name;
        if (name.size() > group.name.size() && name.starts_with(group.name) &&
            name[group.name.size()] == ' ') {
            choices.push_back(name.substr(group.name.size() + 1));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ");
        text += choices[i];
    }
    return text;
}

std::string GroupHelpHint(const CommandGroup& group)
{
    return "(see 'ostrell-cli " + std::string(group.name) + " --help')";
}

NamedCommand NameCommand(std::span<const std::string> args)
{
    NamedCommand named;
    const CommandGroup* group = FindGroup(args[0]);
    if (group == nullptr) {
        const CommandRow* row =
            args[0].find(' ') == std::string::npos ? FindCommand(args[0]) : nullptr;
        if (row == nullptr) {
            throw CliError("unknown command '" + args[0] + "' (see 'ostrell-cli --help')");
        }
        named.row = row;
        return named;
    }
    named.group = group;
    if (args.size() < 2 || args[1].starts_with("-")) {
        return named;
    }
    named.words = 2;
    named.row = FindCommand(std::string(group->name) + " " + args[1]);
    if (named.row == nullptr) {
        throw CliError("unknown command '" + std::string(group->name) + " " + args[1] +
                       "': " + std::string(group->name) + " takes " + GroupChoices(*group) + " " +
                       GroupHelpHint(*group));
    }
    return named;
}

CommandLine HelpOf(std::string_view command)
{
    CommandLine line;
    line.command = std::string(command);
    line.help = true;
    return line;
}

// "help [COMMAND]", "--help [COMMAND]".
CommandLine ProgramHelpLine(std::span<const std::string> named)
{
    if (named.empty()) {
        return HelpOf("");
    }
    const NamedCommand command = NameCommand(named);
    return HelpOf(command.row != nullptr ? command.row->name : command.group->name);
}

// A group's word alone names none of its commands: "plan --help" asks for
// the group's help, "plan" alone is an error.
CommandLine GroupLine(const CommandGroup& group, std::span<const std::string> args)
{
    if (args.size() < 2 || !IsHelpWord(args[1])) {
        throw CliError(std::string(group.name) + ": give " + GroupChoices(group) + " " +
                       GroupHelpHint(group));
    }
    return HelpOf(group.name);
}

void TakeArgument(const CommandRow& command, std::string_view word, CommandLine& line)
{
    const std::size_t room = command.TakesArgument() ? 1 : 0;
    if (!word.starts_with("--") && line.arguments.size() < room) {
        line.arguments.emplace_back(word);
        return;
    }
    throw CliError(line.command + ": unexpected argument '" + std::string(word) + "'");
}

void TakeOption(const CommandRow& command, std::span<const std::string> words, std::size_t& next,
                CommandLine& line)
{
    const tool_options::OptionWord word = tool_options::ReadOptionWord(
        words, next, [&command](std::string_view name) { return FindOption(command, name); });
    const std::string quoted = "'" + std::string(word.name) + "'";
    switch (word.fault) {
    case tool_options::WordFault::UnknownOption:
        throw CliError(line.command + ": unknown option " + quoted + " (see 'ostrell-cli " +
                       line.command + " --help')");
    case tool_options::WordFault::NeedsValue:
        throw CliError(line.command + ": option " + quoted + " needs a value");
    case tool_options::WordFault::TakesNoValue:
        throw CliError(line.command + ": option " + quoted + " takes no value");
    case tool_options::WordFault::None:
        break;
    }
    if (!line.options.emplace(std::string(word.name.substr(2)), word.value).second) {
        throw CliError(line.command + ": option " + quoted + " is given more than once");
    }
}

// The words after the command's name: its options and its argument.
CommandLine CommandWords(const CommandRow& command, std::span<const std::string> words)
{
    CommandLine line;
    line.command = std::string(command.name);
    for (std::size_t next = 0; next < words.size();) {
        const std::string& word = words[next];
        if (word.starts_with("--") && word.size() > 2) {
            TakeOption(command, words, next, line);
        } else {
            TakeArgument(command, word, line);
            ++next;
        }
    }
    return line;
}

} // namespace

std::optional<std::string> CommandLine::Get(std::string_view name) const
{
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

CommandLine ParseCommandLine(std::span<const std::string> args)
{
    if (args.empty()) {
        throw CliError("no command given (see 'ostrell-cli --help')");
    }
    if (args[0] == "--version" && args.size() == 1) {
        CommandLine line;
        line.version = true;
        return line;
    }
    if (IsHelpWord(args[0]) || args[0] == "help") {
        return ProgramHelpLine(args.subspan(1));
    }
    const NamedCommand named = NameCommand(args);
    if (named.row == nullptr) {
        return GroupLine(*named.group, args);
    }
    const std::span<const std::string> words = args.subspan(named.words);
    if (tool_options::AsksForHelp(words)) {
        return HelpOf(named.row->name);
    }
    return CommandWords(*named.row, words);
}

} // namespace ostrell::cli
