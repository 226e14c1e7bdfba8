// Splits the command line into a command and its "--name value" options,
// checking every option against the command's row in the command table.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::cli {

struct CommandLine
{
    // "search", "watch", "set", "batch", "reset", "reboot", "doctor", "plan check",
    // "plan apply"; empty when only the program's help was asked for ("plan"
    // for the help of both plan commands).
    std::string command;
    // Words that are not options, for a command that takes them (the plan
    // commands' FILE).
    std::vector<std::string> arguments;
    bool help = false;
    // "--version" as the only argument.
    bool version = false;
    // Option names without their leading "--"; a flag has an empty value.
    std::map<std::string, std::string, std::less<>> options;

    bool Has(std::string_view name) const { return options.contains(name); }
    std::optional<std::string> Get(std::string_view name) const;
};

// The arguments after the program name. "--help"/"-h" anywhere asks for help
// (of the command when one is named); "--version" alone asks for the version.
// Unknown commands or options, a missing value, a repeated option and stray
// words (more than the command takes) raise CliError.
CommandLine ParseCommandLine(std::span<const std::string> args);

} // namespace ostrell::cli
