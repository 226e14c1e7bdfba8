#include "cli/cli_args.h"

#include "cli/cli_error.h"

#include <array>

namespace ostrell::cli {
namespace {

struct OptionSpec
{
    std::string_view name;
    bool takesValue;
};

struct CommandSpec
{
    std::string_view name;
    std::span<const OptionSpec> options;
};

constexpr OptionSpec kSearchOptions[] = {
    {"interface", true},
    {"wait", true},
    {"format", true},
};
constexpr OptionSpec kSetOptions[] = {
    {"mac", true},  {"ip", true},   {"mask", true},      {"gateway", true}, {"dns1", true},
    {"dns2", true}, {"dhcp", true}, {"interface", true}, {"user", true},    {"password-file", true},
    {"wait", true},
};
constexpr OptionSpec kBatchOptions[] = {
    {"mac", true},     {"begin", true},         {"end", true},
    {"gateway", true}, {"dhcp", false},         {"interface", true},
    {"user", true},    {"password-file", true}, {"wait", true},
};
constexpr OptionSpec kDeviceCommandOptions[] = {
    {"mac", true}, {"interface", true}, {"user", true}, {"password-file", true}, {"wait", true},
};

constexpr OptionSpec kDoctorOptions[] = {
    {"interface", true},
    {"wait", true},
    {"format", true},
};

constexpr std::array kCommands = {
    CommandSpec{"search", kSearchOptions},        CommandSpec{"set", kSetOptions},
    CommandSpec{"batch", kBatchOptions},          CommandSpec{"reset", kDeviceCommandOptions},
    CommandSpec{"reboot", kDeviceCommandOptions}, CommandSpec{"doctor", kDoctorOptions},
};

bool IsHelp(std::string_view arg)
{
    return arg == "--help" || arg == "-h";
}

const CommandSpec& FindCommand(std::string_view name)
{
    for (const CommandSpec& command : kCommands) {
        if (command.name == name) {
            return command;
        }
    }
    throw CliError("unknown command '" + std::string(name) + "' (see 'ostrell-cli --help')");
}

const OptionSpec& FindOption(const CommandSpec& command, std::string_view name)
{
    for (const OptionSpec& option : command.options) {
        if (option.name == name) {
            return option;
        }
    }
    throw CliError(std::string(command.name) + ": unknown option '--" + std::string(name) +
                   "' (see 'ostrell-cli " + std::string(command.name) + " --help')");
}

} // namespace

std::optional<std::string> CommandLine::Get(std::string_view name) const
{
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

CommandLine ParseCommandLine(std::span<const std::string> args)
{
    CommandLine result;
    if (args.empty()) {
        throw CliError("no command given (see 'ostrell-cli --help')");
    }
    if (args[0] == "--version" && args.size() == 1) {
        result.version = true;
        return result;
    }
    if (IsHelp(args[0]) || args[0] == "help") {
        result.help = true;
        if (args.size() > 1) {
            result.command = FindCommand(args[1]).name;
        }
        return result;
    }
    const CommandSpec& command = FindCommand(args[0]);
    result.command = command.name;
    for (const std::string& arg : args.subspan(1)) {
        if (IsHelp(arg)) {
            result.help = true;
            return result;
        }
    }

    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--") || arg.size() == 2) {
            throw CliError(result.command + ": unexpected argument '" + std::string(arg) + "'");
        }
        std::string_view name = arg.substr(2);
        std::optional<std::string> inlineValue;
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            inlineValue = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const OptionSpec& option = FindOption(command, name);
        std::string value;
        if (option.takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                throw CliError(result.command + ": option '--" + std::string(name) +
                               "' needs a value");
            }
        } else if (inlineValue) {
            throw CliError(result.command + ": option '--" + std::string(name) +
                           "' takes no value");
        }
        if (!result.options.emplace(std::string(name), std::move(value)).second) {
            throw CliError(result.command + ": option '--" + std::string(name) +
                           "' is given more than once");
        }
    }
    return result;
}

} // namespace ostrell::cli
