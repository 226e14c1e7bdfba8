#include "cli/password_source.h"

#include "cli/cli_error.h"

#include <fstream>
#include <iterator>

namespace ostrell::cli {
namespace {

std::string ReadPasswordFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw CliError("cannot read the password file '" + path + "'");
    }
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        throw CliError("cannot read the password file '" + path + "'");
    }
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
        return ReadPasswordFile(*sources.passwordFile);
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
