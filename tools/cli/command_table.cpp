#include "cli/command_table.h"

#include "cli/site_rows.h"

#include <array>

namespace ostrell::cli {
namespace {

// The order of the program's command list, the man page and the completion.
constexpr auto kCommands = std::to_array<const CommandRow*>({
    &kSearchRow,
    &kWatchRow,
    &kSetRow,
    &kBatchRow,
    &kResetRow,
    &kRebootRow,
    &kDoctorRow,
    &kPlanCheckRow,
    &kPlanApplyRow,
#ifdef OSTRELL_CLI_SITES
    &kSitesRow,
#endif
});

constexpr std::array kGroups = {&kPlanGroup};

} // namespace

std::span<const CommandRow* const> Commands()
{
    return kCommands;
}

std::span<const CommandGroup* const> CommandGroups()
{
    return kGroups;
}

const ProgramRow& Program()
{
    return kProgramRow;
}

const CommandRow* FindCommand(std::string_view name)
{
    for (const CommandRow* command : kCommands) {
        if (command->name == name) {
            return command;
        }
    }
    return nullptr;
}

const CommandGroup* FindGroup(std::string_view name)
{
    for (const CommandGroup* group : kGroups) {
        if (group->name == name) {
            return group;
        }
    }
    return nullptr;
}

std::vector<tool_options::Option> AllOptions(const CommandRow& command)
{
    std::vector<tool_options::Option> options(command.options.begin(), command.options.end());
    options.insert(options.end(), command.atSite.options.begin(), command.atSite.options.end());
    return options;
}

const tool_options::Option* FindOption(const CommandRow& command, std::string_view name)
{
    for (const std::span<const tool_options::Option> options :
         {command.options, command.atSite.options}) {
        for (const tool_options::Option& option : options) {
            if (option.name == name) {
                return &option;
            }
        }
    }
    return nullptr;
}

} // namespace ostrell::cli
