#include "cli/cli_app.h"

#include "cli/cli_args.h"
#include "cli/cli_error.h"
#include "cli/cli_help.h"
#include "cli/command_table.h"
#include "cli/commands.h"
#include "version.h"

#include <exception>

namespace ostrell::cli {
namespace {

// A site option given without --site is an error: nothing would use it.
void RefuseSiteOptionsAlone(const CommandRow& row, const CommandLine& commandLine)
{
    for (const tool_options::Option& option : row.atSite.options) {
        const std::string_view name = option.name.substr(2);
        if (commandLine.Has(name)) {
            throw CliError(commandLine.command + ": " + std::string(option.name) +
                           " goes with --site");
        }
    }
}

int RunParsed(const CommandLine& commandLine, CliContext& context)
{
    if (commandLine.version) {
        context.out << "ostrell-cli " << kVersion << '\n';
        return kExitSuccess;
    }
    if (commandLine.help) {
        context.out << CommandHelp(commandLine.command);
        return kExitSuccess;
    }
    context.passwordSources.passwordFile = commandLine.Get("password-file");
    context.passwordSources.warn = [&context](std::string_view message) {
        context.err << "ostrell-cli: warning: " << message << '\n';
    };
    const CommandRow& row = *FindCommand(commandLine.command);
    if (commandLine.Has("site") && row.atSite.run != nullptr) {
        return row.atSite.run(commandLine, context);
    }
    RefuseSiteOptionsAlone(row, commandLine);
    return row.run(commandLine, context);
}

} // namespace

int RunCli(std::span<const std::string> args, CliContext& context)
{
    // Parsing is inside the try as well, so a bad option is reported like a failed command.
    try {
        return RunParsed(ParseCommandLine(args), context);
    } catch (const CliError& error) {
        context.err << "ostrell-cli: " << error.what() << '\n';
    } catch (const std::exception& error) {
        context.err << "ostrell-cli: unexpected failure: " << error.what() << '\n';
    }
    return kExitError;
}

} // namespace ostrell::cli
