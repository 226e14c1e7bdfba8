#include "platform/terminal.h"

#include <cstdio>
#include <iostream>
#include <windows.h>

namespace ostrell::platform {
namespace {

// Switches console echo off for its lifetime.
class EchoOff
{
public:
    EchoOff() : m_handle(GetStdHandle(STD_INPUT_HANDLE))
    {
        m_active = GetConsoleMode(m_handle, &m_saved) != 0 &&
                   SetConsoleMode(m_handle, m_saved & ~DWORD{ENABLE_ECHO_INPUT}) != 0;
    }
    ~EchoOff()
    {
        if (m_active) {
            SetConsoleMode(m_handle, m_saved);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    HANDLE m_handle;
    DWORD m_saved = 0;
    bool m_active = false;
};

} // namespace

bool StdinIsTerminal()
{
    // Only a console has a console mode; _isatty would also say yes for NUL
    // and every other character device.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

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
