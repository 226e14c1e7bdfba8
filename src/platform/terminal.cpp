#include "platform/terminal.h"

#include "platform/terminal_system.h"

#include <iostream>

namespace ostrell::platform {

std::optional<std::string> ReadLineWithoutEcho(std::string_view prompt)
{
    std::string line;
    {
        // Echo goes off before the prompt shows, so nothing typed after it is seen.
        const EchoOff echoOff;
        std::cerr << prompt << std::flush;
        if (!std::getline(std::cin, line)) {
            return std::nullopt;
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace ostrell::platform
