#include "cli/command_table.h"

#include <array>

namespace ostrell::cli {
namespace {

// The order of the program's command list, the man page and the completion.
constexpr std::array<const CommandRow*, 9> kCommands = {
    &kSearchRow, &kWatchRow,  &kSetRow,       &kBatchRow,     &kResetRow,
    &kRebootRow, &kDoctorRow, &kPlanCheckRow, &kPlanApplyRow,
};

constexpr std::array<const CommandGroup*, 1> kGroups = {&kPlanGroup};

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

const tool_options::Option* FindOption(const CommandRow& command, std::string_view name)
{
    for (const tool_options::Option& option : command.options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace ostrell::cli
