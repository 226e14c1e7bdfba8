#include "platform/terminal.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace ostrell::platform {
namespace {

// The settings to put back if a signal ends the process while echo is off;
// read by the handler, so plain data written before the handler is installed.
termios g_savedForSignal{};

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreTerminalAndReraise(int signalNumber)
{
    // Both calls are async-signal-safe.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedForSignal);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Switches terminal echo off for its lifetime and restores the saved settings,
// so neither an error nor Ctrl+C at the prompt leaves the terminal silent.
class EchoOff
{
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &m_saved) != 0) {
            return;
        }
        g_savedForSignal = m_saved;
        struct sigaction action
        {};
        action.sa_handler = RestoreTerminalAndReraise;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
            sigaction(kRestoringSignals[i], &action, &m_previous[i]);
        }
        termios silent = m_saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        silent.c_lflag |= ECHONL;
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
        m_handlersInstalled = true;
    }
    ~EchoOff()
    {
        if (m_active) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        }
        if (m_handlersInstalled) {
            for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
                sigaction(kRestoringSignals[i], &m_previous[i], nullptr);
            }
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    struct sigaction m_previous[std::size(kRestoringSignals)]{};
    bool m_active = false;
    bool m_handlersInstalled = false;
};

} // namespace

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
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
