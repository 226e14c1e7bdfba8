#include "cli/credentials.h"

#include "cli/cli_error.h"
#include "discovery/default_credentials.h"
#include "discovery/login_text.h"
#include "discovery/protocol.h"

namespace ostrell::cli {
namespace {

void CheckFits(std::string_view what, std::string_view value)
{
    const std::optional<LoginTextFault> fault = CheckLoginText(value);
    if (fault == LoginTextFault::TooLong) {
        throw CliError("the " + std::string(what) + " is longer than " +
                       std::to_string(kMaxCredentialLength) + " bytes");
    }
    if (fault == LoginTextFault::ContainsNul) {
        throw CliError("the " + std::string(what) + " contains a NUL byte");
    }
}

} // namespace

Credentials ReadCredentials(const CommandLine& commandLine, const PasswordSources& sources)
{
    Credentials credentials;
    credentials.userName = commandLine.Get("user").value_or(std::string(kDefaultUserName));
    if (credentials.userName.empty()) {
        throw CliError("the user name cannot be empty");
    }
    CheckFits("user name", credentials.userName);
    credentials.password = ResolvePassword(sources);
    CheckFits("password", credentials.password);
    return credentials;
}

} // namespace ostrell::cli
