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
#include <vector>

namespace ostrell::cli {
namespace {

class PasswordFile
{
public:
    explicit PasswordFile(std::string_view content) : m_path(UniqueTempPath("ostrell-cli-pw"))
    {
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~PasswordFile() { std::filesystem::remove(m_path); }
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;

    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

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
    const PasswordFile twoLines("one\ntwo\n");
    PasswordSources sources;
    sources.passwordFile = twoLines.path();
    EXPECT_NE(ErrorOf(sources).find("holds more than one line"), std::string::npos);
    sources.passwordFile = "/nonexistent/ostrell/password";
    EXPECT_TRUE(ErrorOf(sources).starts_with(
        "cannot read the password file '/nonexistent/ostrell/password': "))
        << "with the system's words";
#ifndef _WIN32
    // An endless device file is read only up to the bound.
    sources.passwordFile = "/dev/zero";
    EXPECT_EQ(ErrorOf(sources), "the password file '/dev/zero' is larger than 4096 bytes");
#endif
    const PasswordFile atTheBound(std::string(kMaxPasswordFileBytes, 'x'));
    sources.passwordFile = atTheBound.path();
    EXPECT_EQ(ResolvePassword(sources).size(), kMaxPasswordFileBytes)
        << "read whole; the 15-byte limit refuses it later";
}

#ifndef _WIN32
// Mode bits; on Windows the user's own folders keep files private.
TEST(ResolvePassword, WarnsOfAFileOtherUsersCanRead)
{
    const PasswordFile file("secret\n");
    std::vector<std::string> warnings;
    PasswordSources sources;
    sources.passwordFile = file.path();
    sources.warn = [&warnings](std::string_view message) { warnings.emplace_back(message); };
    const auto setMode = [&file](std::filesystem::perms mode) {
        std::filesystem::permissions(file.path(), mode);
    };
    using std::filesystem::perms;
    for (const perms mode : {perms::owner_read | perms::owner_write, perms::owner_read}) {
        setMode(mode);
        EXPECT_EQ(ResolvePassword(sources), "secret");
    }
    EXPECT_TRUE(warnings.empty());
    for (const perms mode : {perms::owner_read | perms::group_read,
                             perms::owner_read | perms::owner_write | perms::others_read}) {
        setMode(mode);
        EXPECT_EQ(ResolvePassword(sources), "secret");
    }
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "the password file '" + file.path() +
                               "' can be read by other users; make it private (chmod 600)");
}

#endif

TEST(ResolvePassword, EnvironmentThenPromptOnATerminalThenError)
{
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
    sources.prompt = [](std::string_view) { return std::optional<std::string>(); };
    EXPECT_NE(ErrorOf(sources).find("no password was read"), std::string::npos);
}

TEST(ReadCredentials, DefaultUserAndLimitsOfFifteenBytes)
{
    PasswordSources sources;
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
        commandLine.options.clear();
        if (c.user) {
            commandLine.options["user"] = *c.user;
        }
        sources.environmentValue = c.password;
        try {
            ReadCredentials(commandLine, sources);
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
