// Where the password comes from, and the limits on user name and password.
#include "cli/cli_args.h"
#include "cli/cli_error.h"
#include "cli/credentials.h"
#include "cli/password_source.h"
#include "lab_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace ostrell::cli {
namespace {

// Holds the content for one scope and removes the file at its end. Copying is deleted because a
// copy's destructor would remove the file while the other object still names it.
class PasswordFile
{
public:
    explicit PasswordFile(std::string_view content) : m_path(UniqueTempPath("ostrell-cli-pw"))
    {
        // The unnamed stream closes at the end of this statement, so the content can be read as
        // soon as the constructor is done. Binary mode keeps "\r\n" as written.
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~PasswordFile() { std::filesystem::remove(m_path); }
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;

    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Gives a text in either case, so a call that unexpectedly succeeds fails the caller's search for
// its message.
std::string ErrorOf(const PasswordSources& sources)
{
    try {
        ResolvePassword(sources);
    } catch (const CliError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ResolvePassword, FileDropsOneLineEndAndWinsOverTheEnvironment)
{
    struct Case
    {
        std::string_view content;
        std::string_view password;
    };
    // One "\n" or "\r\n" is dropped and spaces stay. An empty file and one with just a line end
    // both give an empty password, and even that wins over the environment value set below.
    for (const Case c :
         {Case{"secret\n", "secret"}, Case{"secret\r\n", "secret"}, Case{"secret", "secret"},
          Case{"", ""}, Case{"\n", ""}, Case{" spaced pw ", " spaced pw "}}) {
        const PasswordFile file(c.content);
        PasswordSources sources;
        sources.passwordFile = file.path();
        sources.environmentValue = "from-environment";
        EXPECT_EQ(ResolvePassword(sources), c.password) << testing::PrintToString(c.content);
    }
}

TEST(ResolvePassword, BadFilesAreErrors)
{
    // Dropping the final line end still leaves one between the two words, which makes this more
    // than one line.
    const PasswordFile twoLines("one\ntwo\n");
    PasswordSources sources;
    sources.passwordFile = twoLines.path();
    EXPECT_NE(ErrorOf(sources).find("holds more than one line"), std::string::npos);
    sources.passwordFile = "/nonexistent/ostrell/password";
    EXPECT_NE(ErrorOf(sources).find("cannot read the password file"), std::string::npos);
}

TEST(ResolvePassword, EnvironmentThenPromptOnATerminalThenError)
{
    // Counts the calls, to show that the prompt is left alone when the environment has a value or
    // standard input is no terminal.
    int prompts = 0;
    PasswordSources sources;
    sources.prompt = [&prompts](std::string_view) -> std::optional<std::string> {
        ++prompts;
        return "typed";
    };
    sources.stdinIsTerminal = true;
    sources.environmentValue = "";
    EXPECT_EQ(ResolvePassword(sources), ""); // set but empty is an empty password
    EXPECT_EQ(prompts, 0);

    sources.environmentValue.reset();
    EXPECT_EQ(ResolvePassword(sources), "typed");
    EXPECT_EQ(prompts, 1);

    sources.stdinIsTerminal = false;
    EXPECT_NE(ErrorOf(sources).find("no password given"), std::string::npos);
    EXPECT_EQ(prompts, 1);

    sources.stdinIsTerminal = true;
    // An empty optional stands for a prompt that read nothing, which is an error and not an empty
    // password.
    sources.prompt = [](std::string_view) { return std::optional<std::string>(); };
    EXPECT_NE(ErrorOf(sources).find("no password was read"), std::string::npos);
}

TEST(ReadCredentials, DefaultUserAndLimitsOfFifteenBytes)
{
    PasswordSources sources;
    // Exactly 15 bytes, the longest accepted; the rejected values below have 16.
    sources.environmentValue = "fifteen-bytes!!";
    CommandLine commandLine;
    commandLine.command = "reboot";
    Credentials credentials = ReadCredentials(commandLine, sources);
    EXPECT_EQ(credentials.userName, "admin");
    EXPECT_EQ(credentials.password, "fifteen-bytes!!");

    struct Case
    {
        std::optional<std::string> user;
        std::string password;
        std::string message;
    };
    const Case cases[] = {
        {"sixteen-bytes!!!", "pw", "the user name is longer than 15 bytes"},
        {"", "pw", "the user name cannot be empty"},
        {"admin", "sixteen-bytes!!!", "the password is longer than 15 bytes"},
        {"admin", std::string("a\0b", 3), "the password contains a NUL byte"},
    };
    for (const Case& c : cases) {
        // Removes the user name of the case before.
        commandLine.options.clear();
        if (c.user) {
            commandLine.options["user"] = *c.user;
        }
        sources.environmentValue = c.password;
        try {
            ReadCredentials(commandLine, sources);
            // Reached when no CliError was thrown.
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const CliError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
            // The message must never carry the password itself.
            EXPECT_EQ(std::string(error.what()).find(c.password), std::string::npos);
        }
    }
}

} // namespace
} // namespace ostrell::cli
