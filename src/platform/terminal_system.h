// What each system's terminal code provides to terminal.cpp, which reads the
// line the same way everywhere.
#pragma once

#include <memory>

namespace ostrell::platform {

// Switches the terminal's echo off for its lifetime and puts the saved
// settings back afterwards (on POSIX also when a signal ends the process
// meanwhile). Nothing happens when standard input is no terminal.
class EchoOff
{
public:
    EchoOff();
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

} // namespace ostrell::platform
