// The --help texts of the program and of each command, made from the
// command table.
#pragma once

#include <string>
#include <string_view>

namespace ostrell::cli {

std::string ProgramHelp();

// The help of a command or group named by ParseCommandLine; the program's
// help for an empty name.
std::string CommandHelp(std::string_view command);

} // namespace ostrell::cli
