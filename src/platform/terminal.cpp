#include "platform/terminal.h"

#include "platform/secure_wipe.h"
#include "platform/terminal_system.h"

#include <iostream>

namespace ostrell::platform {

std::optional<std::string> ReadLineWithoutEcho(std::string_view prompt)
{
    // The line is a password: room enough that it is not moved while it
    // grows (each move would leave a copy behind), and wiped when unread.
    std::string line;
    line.reserve(4096);
    {
        // Echo goes off before the prompt shows, so nothing typed after it is seen.
        const EchoOff echoOff;
        std::cerr << prompt << std::flush;
        if (!std::getline(std::cin, line)) {
            SecureWipe(line);
            return std::nullopt;
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace ostrell::platform
