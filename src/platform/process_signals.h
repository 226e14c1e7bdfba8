// How the command-line tool meets the signals of a long run: a closed pipe on
// standard output, and the user's interrupt.
#pragma once

namespace ostrell::platform {

// A write to a pipe whose reader has gone fails with EPIPE instead of ending
// the process, so the program can stop quietly. Nothing to do on Windows.
void IgnoreBrokenPipeSignal();

// From now on Ctrl+C and a termination request (SIGINT, SIGTERM; on Windows
// the console's Ctrl+C, Ctrl+Break and close events) only set a flag that
// InterruptRequested() reads, so the program can end cleanly.
void CatchInterruptSignals();
bool InterruptRequested();

} // namespace ostrell::platform
