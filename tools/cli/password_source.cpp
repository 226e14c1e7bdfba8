/*
 * Takes the password from the first source that is set: the file, the environment's value, then a
 * prompt on the terminal. The choice is final, so a file that cannot be read or a failed prompt
 * throws CliError and does not fall back to the next source.
 */
#include "cli/password_source.h"

#include "cli/cli_error.h"
#include "platform/private_file.h"
#include "platform/secure_wipe.h"

namespace ostrell::cli {
namespace {

std::string ReadPasswordFile(const std::string& path, const PasswordSources& sources)
{
    std::string error;
    auto read = platform::ReadFileBounded(path, kMaxPasswordFileBytes, error);
    if (!read) {
        throw CliError("cannot read the password file '" + path + "': " + error);
    }
    // The whole read buffer: wiped on every way out but the password's own.
    std::string content = std::move(read->content);
    // Declared after `content`, so it is destroyed first and still finds the buffer it has to
    // wipe.
    platform::WipeOnExit wipe(content);
    if (read->tooLarge) {
        throw CliError("the password file '" + path + "' is larger than " +
                       std::to_string(kMaxPasswordFileBytes) + " bytes");
    }
    if (sources.warn && platform::ReadableByOthers(path)) {
        sources.warn("the password file '" + path +
                     "' can be read by other users; make it private (chmod 600)");
    }
    // The longer ending is tested first, since "abc\r\n" also ends in '\n'. One line ending is
    // dropped: "abc\n\n" becomes "abc\n" and is refused below.
    if (content.ends_with("\r\n")) {
        content.resize(content.size() - 2);
    } else if (content.ends_with('\n')) {
        content.pop_back();
    }
    if (content.find_first_of("\r\n") != std::string::npos) {
        throw CliError("the password file '" + path + "' holds more than one line");
    }
    // Has to follow the last check that can throw; without it the returned password could be
    // wiped.
    wipe.Keep();
    return content;
}

} // namespace

std::string ResolvePassword(const PasswordSources& sources)
{
    if (sources.passwordFile) {
        return ReadPasswordFile(*sources.passwordFile, sources);
    }
    // Tests whether the value is set, not whether it has text, so an empty password is accepted.
    if (sources.environmentValue) {
        return *sources.environmentValue;
    }
    if (sources.stdinIsTerminal && sources.prompt) {
        if (auto typed = sources.prompt("Password: ")) {
            std::string password = std::move(*typed);
            platform::SecureWipe(*typed);
            return password;
        }
        throw CliError("no password was read from the terminal");
    }
    throw CliError("no password given: set OSTRELL_PASSWORD, use --password-file FILE, or run "
                   "from a terminal to be asked");
}

} // namespace ostrell::cli
