/*
 * Turns console control events into an atomic flag, since Windows runs the handler on a thread of
 * its own while the program polls.
 */
#include "platform/process_signals.h"

#include <atomic>
#include <windows.h>

namespace ostrell::platform {
namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI NoteInterrupt(DWORD)
{
    g_interrupted.store(true);
    // TRUE marks the event as handled, so Ctrl+C does not reach the default handler, which would
    // end the process.
    return TRUE;
}

} // namespace

void IgnoreBrokenPipeSignal() {}

void CatchInterruptSignals()
{
    SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

bool InterruptRequested()
{
    return g_interrupted.load();
}

} // namespace ostrell::platform
