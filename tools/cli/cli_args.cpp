/*
 * Turns the argument words into a CommandLine by looking them up in constant tables, one option
 * list per command. ParseCommandLine handles version and help first, then finds the command
 * through FindNamedCommand and walks the remaining words, checking each option with FindOption. It
 * checks names, the presence of values and repeats, but not what a value says, so ranges and
 * formats are left to the commands. Whatever does not fit raises CliError, and no partly filled
 * result is returned.
 */
#include "cli/cli_args.h"

#include "cli/cli_error.h"

#include <array>

namespace ostrell::cli {
namespace {

// The parser tests valueOptional first, so takesValue has no effect when it is set. With both
// false the option is a flag.
struct OptionSpec
{
    std::string_view name;
    bool takesValue;
    // The value may be left out ("--confirm" or "--confirm 60"): the next
    // word is its value unless it starts with '-'; left out, it is empty.
    bool valueOptional = false;
};

// The span only points at an option list, so the lists must be objects that live as long as the
// table, as the constants below do.
struct CommandSpec
{
    std::string_view name;
    std::span<const OptionSpec> options;
    // How many words that are not options the command takes.
    std::size_t arguments = 0;
};

constexpr OptionSpec kSearchOptions[] = {
    {"interface", true}, {"wait", true},   {"format", true}, {"mac", true},
    {"count", true},     {"stats", false}, {"target", true},
};
constexpr OptionSpec kWatchOptions[] = {
    {"interface", true}, {"wait", true},   {"format", true},
    {"every", true},     {"missed", true}, {"count", true},
};
// Shared by the commands that send, except plan apply, which has verify-timeout instead.
constexpr OptionSpec kConfirm = {"confirm", false, true};
constexpr OptionSpec kSetOptions[] = {
    {"mac", true},  {"ip", true},   {"mask", true},      {"gateway", true}, {"dns1", true},
    {"dns2", true}, {"dhcp", true}, {"interface", true}, {"user", true},    {"password-file", true},
    {"wait", true}, kConfirm,
};
constexpr OptionSpec kBatchOptions[] = {
    {"mac", true},     {"begin", true},         {"end", true},
    {"gateway", true}, {"dhcp", false},         {"interface", true},
    {"user", true},    {"password-file", true}, {"wait", true},
    kConfirm,
};
constexpr OptionSpec kDeviceCommandOptions[] = {
    {"mac", true},           {"interface", true}, {"user", true},
    {"password-file", true}, {"wait", true},      kConfirm,
};

constexpr OptionSpec kDoctorOptions[] = {
    {"interface", true},
    {"wait", true},
    {"format", true},
};
constexpr OptionSpec kPlanCheckOptions[] = {
    {"interface", true},
    {"wait", true},
    {"format", true},
};
constexpr OptionSpec kPlanApplyOptions[] = {
    {"interface", true}, {"user", true},          {"password-file", true}, {"wait", true},
    {"report", true},    {"skip-invalid", false}, {"gap", true},           {"verify-timeout", true},
};

// The plan commands are two words: "plan" and what to do with the plan.
constexpr std::string_view kPlanGroup = "plan";

// The one list of accepted commands. RunParsed and CommandHelp compare against the same spellings,
// so a new entry needs a branch in both.
constexpr std::array kCommands = {
    CommandSpec{"search", kSearchOptions},
    CommandSpec{"watch", kWatchOptions},
    CommandSpec{"set", kSetOptions},
    CommandSpec{"batch", kBatchOptions},
    CommandSpec{"reset", kDeviceCommandOptions},
    CommandSpec{"reboot", kDeviceCommandOptions},
    CommandSpec{"doctor", kDoctorOptions},
    CommandSpec{"plan check", kPlanCheckOptions, 1},
    CommandSpec{"plan apply", kPlanApplyOptions, 1},
};

bool IsHelp(std::string_view arg)
{
    return arg == "--help" || arg == "-h";
}

const CommandSpec& FindCommand(std::string_view name)
{
    for (const CommandSpec& command : kCommands) {
        // The test for a blank keeps a single quoted word "plan check" from matching; the plan
        // commands are reached only as two words.
        if (command.name == name && name.find(' ') == std::string_view::npos) {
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

// The command named at the start of `args` and how many words name it; the
// plan group alone (for its help) has no CommandSpec of its own.
const CommandSpec* FindNamedCommand(std::span<const std::string> args, std::size_t& words)
{
    // args must not be empty, which both calls in ParseCommandLine ensure. words tells the caller
    // where the options start: 1 for "search", 2 for "plan check".
    words = 1;
    if (args[0] != kPlanGroup) {
        return &FindCommand(args[0]);
    }
    // "plan" alone or followed by an option gives null, and the caller decides whether that was a
    // request for help.
    if (args.size() < 2 || args[1].starts_with("-")) {
        return nullptr;
    }
    words = 2;
    const std::string name = std::string(kPlanGroup) + " " + args[1];
    for (const CommandSpec& command : kCommands) {
        if (command.name == name) {
            return &command;
        }
    }
    throw CliError("unknown command 'plan " + args[1] +
                   "': plan takes check or apply (see 'ostrell-cli plan --help')");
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
    // With further words after it, "--version" falls through to FindCommand and is an unknown
    // command.
    if (args[0] == "--version" && args.size() == 1) {
        result.version = true;
        return result;
    }
    if (IsHelp(args[0]) || args[0] == "help") {
        result.help = true;
        if (args.size() > 1) {
            std::size_t words = 0;
            const CommandSpec* named = FindNamedCommand(args.subspan(1), words);
            // Words after the named command are not looked at, so "help search xyz" shows the
            // search help.
            result.command = named != nullptr ? std::string(named->name) : std::string(kPlanGroup);
        }
        return result;
    }
    std::size_t words = 0;
    const CommandSpec* named = FindNamedCommand(args, words);
    if (named == nullptr) {
        // "plan --help" names the two commands; "plan" alone names neither.
        if (args.size() < 2 || !IsHelp(args[1])) {
            throw CliError("plan: give check or apply (see 'ostrell-cli plan --help')");
        }
        result.command = std::string(kPlanGroup);
        result.help = true;
        return result;
    }
    const CommandSpec& command = *named;
    result.command = command.name;
    // Looked for before any option is checked, so "search --bogus --help" shows help and not an
    // error. It also takes a "-h" meant as an option's value; "--user=-h" passes as a value.
    for (const std::string& arg : args.subspan(words)) {
        if (IsHelp(arg)) {
            result.help = true;
            return result;
        }
    }

    for (std::size_t i = words; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // While the command still takes words, one with a single leading dash counts as an
        // argument too. Too few words are not rejected here.
        if (!arg.starts_with("--") && result.arguments.size() < command.arguments) {
            result.arguments.emplace_back(arg);
            continue;
        }
        if (!arg.starts_with("--") || arg.size() == 2) {
            throw CliError(result.command + ": unexpected argument '" + std::string(arg) + "'");
        }
        std::string_view name = arg.substr(2);
        std::optional<std::string> inlineValue;
        // Split at the first "=", so "--user=a=b" gives the name "user" and the value "a=b". An
        // empty text after "=" still counts as a given value, so "--stats=" is refused.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            inlineValue = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const OptionSpec& option = FindOption(command, name);
        std::string value;
        if (option.valueOptional) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
                // Advancing i consumes the word, or the loop would read it again as an argument.
                value = args[++i];
            }
        } else if (option.takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken even when it starts with "--": "--user --wait" sets the
                // user to "--wait".
                value = args[++i];
            } else {
                throw CliError(result.command + ": option '--" + std::string(name) +
                               "' needs a value");
            }
        } else if (inlineValue) {
            throw CliError(result.command + ": option '--" + std::string(name) +
                           "' takes no value");
        }
        // emplace does not overwrite, so a repeat is refused even when both values are equal.
        if (!result.options.emplace(std::string(name), std::move(value)).second) {
            throw CliError(result.command + ": option '--" + std::string(name) +
                           "' is given more than once");
        }
    }
    return result;
}

} // namespace ostrell::cli
