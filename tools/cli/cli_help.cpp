#include "cli/cli_help.h"

#include "cli/command_table.h"
#include "option_help.h"

namespace ostrell::cli {
namespace {

// Where the help lines begin beside the names.
constexpr std::size_t kCommandColumn = 11;
constexpr std::size_t kOptionColumn = 20;

std::string SiteOptionHelp(const CommandRow& command)
{
    if (command.atSite.options.empty()) {
        return {};
    }
    return "Through a site's agent on the broker (see the sites command):\n" +
           tool_options::OptionHelp(command.atSite.options, kOptionColumn);
}

std::string CommandRowHelp(const CommandRow& command)
{
    std::string help(command.usage);
    for (const std::string& part :
         {std::string(command.about), tool_options::OptionHelp(command.options, kOptionColumn),
          SiteOptionHelp(command), std::string(command.notes)}) {
        if (!part.empty()) {
            help += "\n" + part;
        }
    }
    return help;
}

} // namespace

std::string ProgramHelp()
{
    std::string help(Program().helpHead);
    for (const CommandRow* command : Commands()) {
        std::string heading(command->name);
        if (command->TakesArgument()) {
            heading += " " + std::string(command->argument);
        }
        help += tool_options::HelpEntry(heading, command->summary, kCommandColumn);
    }
    return help + std::string(Program().helpTail);
}

std::string CommandHelp(std::string_view command)
{
    if (const CommandRow* row = FindCommand(command)) {
        return CommandRowHelp(*row);
    }
    if (const CommandGroup* group = FindGroup(command)) {
        return std::string(group->help);
    }
    return ProgramHelp();
}

} // namespace ostrell::cli
