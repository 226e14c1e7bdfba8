// The whole tool behind main(): parses the command line, runs the command and
// turns every failure into a message on standard error and exit status 2.
#pragma once

#include "cli/cli_context.h"

#include <span>
#include <string>

namespace ostrell::cli {

// `args` are the arguments after the program name.
int RunCli(std::span<const std::string> args, CliContext& context);

} // namespace ostrell::cli
