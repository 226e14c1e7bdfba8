/*
 * Turns terminal echo off for the lifetime of an EchoOff object. The constructor saves the
 * settings and the handlers of four ending signals; the destructor puts both back. The global copy
 * serves the signal handler, which cannot reach the object.
 */
#include "platform/terminal.h"
#include "platform/terminal_system.h"

#include <csignal>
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
    // The signal is blocked while its handler runs, so the raised one is delivered on return and
    // ends the process by the default action.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

struct EchoOff::Saved
{
    termios settings{};
    struct sigaction previous[std::size(kRestoringSignals)]{};
    bool active = false;
    bool handlersInstalled = false;
};

EchoOff::EchoOff() : m_saved(std::make_unique<Saved>())
{
    Saved& saved = *m_saved;
    // Fails when standard input is no terminal; both flags stay false and the destructor does
    // nothing.
    if (tcgetattr(STDIN_FILENO, &saved.settings) != 0) {
        return;
    }
    g_savedForSignal = saved.settings;
    struct sigaction action
    {};
    action.sa_handler = RestoreTerminalAndReraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
        sigaction(kRestoringSignals[i], &action, &saved.previous[i]);
    }
    termios silent = saved.settings;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Still echoes the line end, so later output starts on a new line.
    silent.c_lflag |= ECHONL;
    saved.active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
    saved.handlersInstalled = true;
}

EchoOff::~EchoOff()
{
    const Saved& saved = *m_saved;
    // The terminal is restored while the handlers are still in place, so a signal in between
    // cannot leave echo off.
    if (saved.active) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.settings);
    }
    if (saved.handlersInstalled) {
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
            sigaction(kRestoringSignals[i], &saved.previous[i], nullptr);
        }
    }
}

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

} // namespace ostrell::platform
