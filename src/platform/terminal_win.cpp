#include "platform/terminal.h"
#include "platform/terminal_system.h"

#include <windows.h>

namespace ostrell::platform {

struct EchoOff::Saved
{
    HANDLE input = nullptr;
    DWORD mode = 0;
    bool active = false;
};

EchoOff::EchoOff() : m_saved(std::make_unique<Saved>())
{
    Saved& saved = *m_saved;
    saved.input = GetStdHandle(STD_INPUT_HANDLE);
    saved.active = GetConsoleMode(saved.input, &saved.mode) != 0 &&
                   SetConsoleMode(saved.input, saved.mode & ~DWORD{ENABLE_ECHO_INPUT}) != 0;
}

EchoOff::~EchoOff()
{
    if (m_saved->active) {
        SetConsoleMode(m_saved->input, m_saved->mode);
    }
}

bool StdinIsTerminal()
{
    // Only a console has a console mode; _isatty would also say yes for NUL
    // and every other character device.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

} // namespace ostrell::platform
