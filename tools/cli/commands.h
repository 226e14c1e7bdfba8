// The commands. Each checks all of its input before anything is sent,
// raises CliError for every failure and returns the exit status otherwise.
#pragma once

#include "cli/cli_args.h"
#include "cli/cli_context.h"

namespace ostrell::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitNoDevice = 1;
inline constexpr int kExitError = 2;

int RunSearch(const CommandLine& commandLine, CliContext& context);
// Searches again and again, printing devices that joined, left or changed;
// ends after --count searches or on an interrupt, with 0.
int RunWatch(const CommandLine& commandLine, CliContext& context);
int RunSet(const CommandLine& commandLine, CliContext& context);
int RunBatch(const CommandLine& commandLine, CliContext& context);
// reset and reboot.
int RunDeviceCommand(const CommandLine& commandLine, CliContext& context);
// Checks the host and searches every interface at once; 0 when some
// interface found devices, 1 when none did.
int RunDoctor(const CommandLine& commandLine, CliContext& context);
int RunPlanCheck(const CommandLine& commandLine, CliContext& context);
int RunPlanApply(const CommandLine& commandLine, CliContext& context);

} // namespace ostrell::cli
