// Where the password of a device command comes from. Never the command line,
// where every user of the machine can read it.
#pragma once

#include "platform/private_file.h"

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
    // Told of a password file that users other than its owner may read.
    std::function<void(std::string_view message)> warn;
};

// A password has at most 15 bytes; a password file is read no further than
// this, so that a wrong path such as /dev/zero cannot grow memory.
inline constexpr std::size_t kMaxPasswordFileBytes = platform::kMaxSecretFileBytes;

// The password from the first source that applies; CliError when none does or
// the file cannot be read or is larger than kMaxPasswordFileBytes. A file
// holds one line: one trailing "\n" or "\r\n" is dropped, an empty file means
// an empty password. A file that group or others may read is used, with a
// warning.
std::string ResolvePassword(const PasswordSources& sources);

} // namespace ostrell::cli
