// Where the password of a device command comes from. Never the command line,
// where every user of the machine can read it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell::cli {

struct PasswordSources
{
    // --password-file, when given; it wins over the environment.
    std::optional<std::string> passwordFile;
    // The value of OSTRELL_PASSWORD, when the variable is set (even to "").
    std::optional<std::string> environmentValue;
    bool stdinIsTerminal = false;
    // Asks on the terminal without echo; nullopt when nothing could be read.
    std::function<std::optional<std::string>(std::string_view prompt)> prompt;
};

// The password from the first source that applies; CliError when none does or
// the file cannot be read. A file holds one line: one trailing "\n" or "\r\n"
// is dropped, an empty file means an empty password.
std::string ResolvePassword(const PasswordSources& sources);

} // namespace ostrell::cli
