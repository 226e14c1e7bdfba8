// The user name and password that a device command carries.
#pragma once

#include "cli/cli_args.h"
#include "cli/password_source.h"
#include "discovery/commands.h"

#include <string>

namespace ostrell::cli {

// The password is wiped when the credentials go, and left behind by no move.
struct Credentials
{
    std::string userName;
    std::string password;

    Credentials() = default;
    Credentials(const Credentials&) = default;
    Credentials& operator=(const Credentials&) = default;
    Credentials(Credentials&& other) noexcept;
    Credentials& operator=(Credentials&& other) noexcept;
    ~Credentials();
    // The engine's view of them, for as long as they live.
    ostrell::Credentials View() const { return {userName, password}; }
};

// --user (default "admin") and the password from its sources. The login fields
// of a command hold 15 bytes; a longer name or password is refused rather
// than cut, and so is an empty user name, which devices do not accept.
Credentials ReadCredentials(const CommandLine& commandLine, const PasswordSources& sources);

} // namespace ostrell::cli
