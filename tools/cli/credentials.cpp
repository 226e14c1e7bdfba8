/*
 * Gathers the login for a device command and wipes the password from each Credentials object that
 * is moved from or destroyed. The user name is settled and checked first, so a bad one fails
 * before any password source is consulted.
 */
#include "cli/credentials.h"

#include "cli/cli_error.h"
#include "discovery/default_credentials.h"
#include "discovery/login_text.h"
#include "discovery/protocol.h"
#include "platform/secure_wipe.h"

namespace ostrell::cli {
namespace {

// The error names the field and never quotes the value, which may be the password.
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

Credentials::Credentials(Credentials&& other) noexcept
    : userName(std::move(other.userName)), password(std::move(other.password))
{
    // A short string moves by copy: the old object keeps the characters.
    platform::SecureWipe(other.password);
}

Credentials& Credentials::operator=(Credentials&& other) noexcept
{
    // On self-assignment the wipes below would destroy the only copy of the password.
    if (this != &other) {
        userName = std::move(other.userName);
        // Wiped before the assignment, which may release the old buffer with its characters still
        // in it.
        platform::SecureWipe(password);
        password = std::move(other.password);
        platform::SecureWipe(other.password);
    }
    return *this;
}

Credentials::~Credentials()
{
    platform::SecureWipe(password);
}

Credentials ReadCredentials(const CommandLine& commandLine, const PasswordSources& sources)
{
    Credentials credentials;
    credentials.userName = commandLine.Get("user").value_or(std::string(kDefaultUserName));
    if (credentials.userName.empty()) {
        throw CliError("the user name cannot be empty");
    }
    CheckFits("user name", credentials.userName);
    credentials.password = ResolvePassword(sources);
    // The password already sits in credentials, so the destructor wipes it if this check throws.
    CheckFits("password", credentials.password);
    return credentials;
}

} // namespace ostrell::cli
