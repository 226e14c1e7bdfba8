#include "cli/password_source.h"

#include "cli/cli_error.h"
#include "platform/private_file.h"

namespace ostrell::cli {
namespace {

std::string ReadPasswordFile(const std::string& path, const PasswordSources& sources)
{
    std::string error;
    auto read = platform::ReadFileBounded(path, kMaxPasswordFileBytes, error);
    if (!read) {
        throw CliError("cannot read the password file '" + path + "': " + error);
    }
    if (read->tooLarge) {
        throw CliError("the password file '" + path + "' is larger than " +
                       std::to_string(kMaxPasswordFileBytes) + " bytes");
    }
    if (sources.warn && platform::ReadableByOthers(path)) {
        sources.warn("the password file '" + path +
                     "' can be read by other users; make it private (chmod 600)");
    }
    std::string content = std::move(read->content);
    if (content.ends_with("\r\n")) {
        content.resize(content.size() - 2);
    } else if (content.ends_with('\n')) {
        content.pop_back();
    }
    if (content.find_first_of("\r\n") != std::string::npos) {
        throw CliError("the password file '" + path + "' holds more than one line");
    }
    return content;
}

} // namespace

std::string ResolvePassword(const PasswordSources& sources)
{
    if (sources.passwordFile) {
        return ReadPasswordFile(*sources.passwordFile, sources);
    }
    if (sources.environmentValue) {
        return *sources.environmentValue;
    }
    if (sources.stdinIsTerminal && sources.prompt) {
        if (auto typed = sources.prompt("Password: ")) {
            return *typed;
        }
        throw CliError("no password was read from the terminal");
    }
    throw CliError("no password given: set OSTRELL_PASSWORD, use --password-file FILE, or run "
                   "from a terminal to be asked");
}

} // namespace ostrell::cli
