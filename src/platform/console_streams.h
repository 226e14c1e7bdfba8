// Standard output and standard error carry UTF-8 on every system. A Windows
// console shows bytes through its own code page, so while one of them is a
// console its text goes out through the wide-character console API; a pipe
// or a file gets the UTF-8 bytes as they are. On POSIX systems the terminal
// takes UTF-8 itself and nothing changes.
#pragma once

#include <memory>

namespace ostrell::platform {

// For its lifetime std::cout and std::cerr write to the console as above;
// afterwards (held text flushed) they are as before.
class ConsoleStreams
{
public:
    ConsoleStreams();
    ~ConsoleStreams();
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

private:
    struct Redirects;
    std::unique_ptr<Redirects> m_redirects;
};

} // namespace ostrell::platform
