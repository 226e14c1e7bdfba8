#include "platform/terminal.h"

#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace ostrell::platform {
namespace {

#if defined(_WIN32)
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
#else
// Switches terminal echo off for its lifetime and restores the saved settings,
// so an error or exception on the way never leaves the terminal silent.
class EchoOff
{
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &m_saved) != 0) {
            return;
        }
        termios silent = m_saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        silent.c_lflag |= ECHONL;
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
    }
    ~EchoOff()
    {
        if (m_active) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};
#endif

} // namespace

bool StdinIsTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

std::optional<std::string> ReadLineWithoutEcho(std::string_view prompt)
{
    std::cerr << prompt << std::flush;
    std::string line;
    {
        const EchoOff echoOff;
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
