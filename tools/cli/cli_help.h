// The --help texts of the program and of each command.
#pragma once

#include <string_view>

namespace ostrell::cli {

std::string_view ProgramHelp();

// The help of a command named by ParseCommandLine; the program's help for an
// empty name.
std::string_view CommandHelp(std::string_view command);

} // namespace ostrell::cli
