// Command-line splitting: what is accepted, and the message for what is not.
#include "cli/cli_args.h"
#include "cli/cli_error.h"
#include "cli/cli_help.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

using Options = std::map<std::string, std::string, std::less<>>;

// Checks the three outcomes of splitting a command line: a command with its options, a request for
// help, or a CliError. Each test walks a table of argument lists through this helper and traces
// the arguments, so a failure names its case. Only the splitting is covered: values such as "AA"
// for a MAC pass through as plain text.
CommandLine Parse(std::vector<std::string> args)
{
    return ParseCommandLine(args);
}

TEST(ParseCommandLine, AcceptsEachCommandWithItsOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string command;
        Options options;
    };
    // An option that needs a value takes the next argument even if it starts with dashes, so
    // "--mac --x" gives mac the value "--x". "--ip=" counts as a given, empty value. "--dhcp"
    // takes a value for set but is a bare flag for batch, stored with an empty string.
    const Case cases[] = {
        {{"search"}, "search", {}},
        {{"search", "--interface", "198.18.1.1", "--wait=500", "--format", "json"},
         "search",
         {{"interface", "198.18.1.1"}, {"wait", "500"}, {"format", "json"}}},
        {{"set", "--mac", "AA", "--ip", "1.2.3.4", "--dhcp", "off", "--user", "u"},
         "set",
         {{"mac", "AA"}, {"ip", "1.2.3.4"}, {"dhcp", "off"}, {"user", "u"}}},
        {{"batch", "--mac", "A,B", "--dhcp", "--password-file", "/f"},
         "batch",
         {{"mac", "A,B"}, {"dhcp", ""}, {"password-file", "/f"}}},
        {{"reset", "--mac=A"}, "reset", {{"mac", "A"}}},
        {{"reboot", "--mac", "--x"}, "reboot", {{"mac", "--x"}}},
        {{"set", "--ip="}, "set", {{"ip", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine parsed = Parse(c.args);
        EXPECT_EQ(parsed.command, c.command);
        EXPECT_FALSE(parsed.help);
        // Compares the whole map, so an option too many fails as well as a missing one.
        EXPECT_EQ(parsed.options, c.options);
    }
}

TEST(ParseCommandLine, HelpOfTheProgramAndOfEachCommand)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string command;
    };
    // An empty command stands for the help of the whole program. Help wins over other mistakes:
    // "search --bogus --help" yields help for search, not an unknown option error.
    const Case cases[] = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"help"}, ""},
        {{"help", "batch"}, "batch"},
        {{"set", "--help"}, "set"},
        {{"reboot", "--mac", "A", "-h"}, "reboot"},
        {{"search", "--bogus", "--help"}, "search"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine parsed = Parse(c.args);
        EXPECT_TRUE(parsed.help);
        EXPECT_EQ(parsed.command, c.command);
    }
    for (const char* command : {"search", "set", "batch", "reset", "reboot"}) {
        EXPECT_NE(CommandHelp(command).find(std::string("ostrell-cli ") + command),
                  std::string_view::npos)
            << command;
    }
}

TEST(ParseCommandLine, RefusesWhatNoCommandAccepts)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // "--ip" is valid for set but not for search, so options are checked per command. A lone "--"
    // is no separator here; it is refused like any stray argument.
    const Case cases[] = {
        {{}, "no command given"},
        {{"find"}, "unknown command 'find'"},
        {{"search", "--ip", "A"}, "search: unknown option '--ip'"},
        {{"set", "--password", "secret"}, "set: unknown option '--password'"},
        {{"set", "--mac"}, "set: option '--mac' needs a value"},
        {{"batch", "--dhcp=on"}, "batch: option '--dhcp' takes no value"},
        {{"set", "--ip", "1.1.1.1", "--ip", "2.2.2.2"},
         "set: option '--ip' is given more than once"},
        {{"reset", "AA:BB"}, "reset: unexpected argument 'AA:BB'"},
        {{"reset", "--"}, "reset: unexpected argument '--'"},
        {{"help", "nothing"}, "unknown command 'nothing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        try {
            Parse(c.args);
            // Reached only if Parse returns without throwing. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const CliError& error) {
            // Matches a part of the text, which leaves room for wording around the expected
            // message.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace ostrell::cli
