// The controlling terminal, for the command-line tool's password prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrell::platform {

// True when standard input is a terminal (a person can be asked).
bool StdinIsTerminal();

// Writes the prompt to standard error, reads one line from standard input with
// echo switched off, and restores the terminal settings afterwards. The line
// comes back without its line end; nullopt when nothing could be read (end of
// input or an error).
std::optional<std::string> ReadLineWithoutEcho(std::string_view prompt);

} // namespace ostrell::platform
