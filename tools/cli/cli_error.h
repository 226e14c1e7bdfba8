// The one error type of the command-line tool: a message for standard error.
// Raised anywhere before or during a command, reported once by RunCli with
// exit status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace ostrell::cli {

class CliError : public std::runtime_error
{
public:
    explicit CliError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace ostrell::cli
