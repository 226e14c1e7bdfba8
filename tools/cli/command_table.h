// The commands of ostrell-cli, one row each: its name, its options with their
// help lines, its help and man page texts and the function that runs it.
// Reading the command line, dispatch, --help, the man page and the bash
// completion all come from these rows (the last two by a generator program at
// build time), so a command is named in one place.
#pragma once

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "option.h"

#include <span>
#include <string_view>
#include <vector>

namespace ostrell::cli {

using RunFunction = int (*)(const CommandLine& commandLine, CliContext& context);

// How a command runs through a site's agent on the broker (--site), with
// the options it then takes besides its own; empty in a build without
// sites.
struct SiteRun
{
    std::span<const tool_options::Option> options{};
    RunFunction run = nullptr;
};

struct CommandRow
{
    // One word, or a group's word and the command's ("plan check").
    std::string_view name{};
    std::span<const tool_options::Option> options{};
    // The one word that is not an option, for a command that takes one
    // ("FILE"); empty for none.
    std::string_view argument{};
    // The completion's pattern for that word's file names.
    std::string_view argumentFiles{};
    // Its line in the program's command list (a line break first puts it
    // under the name).
    std::string_view summary{};
    // Its --help: the usage lines, what it does (before the option list) and
    // what follows the list.
    std::string_view usage{};
    std::string_view about{};
    std::string_view notes{};
    // The man page: its lines of the synopsis and its entry under COMMANDS
    // (roff).
    std::string_view manSynopsis{};
    std::string_view man{};
    RunFunction run = nullptr;
    SiteRun atSite{};

    bool TakesArgument() const { return !argument.empty(); }
};

// Commands named by two words share the first: a group has help of its own
// ("ostrell-cli plan --help") and, in the man page, a section.
struct CommandGroup
{
    std::string_view name{};
    std::string_view help{};
    std::string_view manSection{};
    std::string_view man{};
};

// The program's own texts around the commands'.
struct ProgramRow
{
    std::string_view name{};
    // --help before and after the command list.
    std::string_view helpHead{};
    std::string_view helpTail{};
    // The man page: its header and NAME, the synopsis lines after the
    // commands', DESCRIPTION, the options' section after their entries, and
    // the sections after the groups'.
    std::string_view manHead{};
    std::string_view manSynopsisTail{};
    std::string_view manDescription{};
    std::string_view manOptionsTail{};
    std::string_view manTail{};
};

std::span<const CommandRow* const> Commands();
std::span<const CommandGroup* const> CommandGroups();
const ProgramRow& Program();

// The row of a command's full name; nullptr when there is none.
const CommandRow* FindCommand(std::string_view name);
const CommandGroup* FindGroup(std::string_view name);
// The row's options, then those it takes with --site.
std::vector<tool_options::Option> AllOptions(const CommandRow& command);

// The row's option of that name (with its dashes), its site options
// included; nullptr when it has none.
const tool_options::Option* FindOption(const CommandRow& command, std::string_view name);

// The rows the table is made of, each defined in rows/. A new command is a
// new row there, declared here and placed in the table's order in
// command_table.cpp; its man page entries go on its rows (`man`, and on the
// first row of each option the page does not describe yet).
extern const ProgramRow kProgramRow;
extern const CommandGroup kPlanGroup;
extern const CommandRow kSearchRow;
extern const CommandRow kWatchRow;
extern const CommandRow kSetRow;
extern const CommandRow kBatchRow;
extern const CommandRow kResetRow;
extern const CommandRow kRebootRow;
extern const CommandRow kDoctorRow;
extern const CommandRow kPlanCheckRow;
extern const CommandRow kPlanApplyRow;

} // namespace ostrell::cli
