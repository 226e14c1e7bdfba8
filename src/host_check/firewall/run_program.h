// Runs a system program by a fixed argument vector (never through a shell)
// and collects its output, with a time limit: for reading the firewall's
// rules. POSIX only.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace ostrell::platform {

struct ProgramRun
{
    bool started = false; // false: no such program in the usual folders
    bool timedOut = false;
    int exitStatus = -1; // -1 when it did not end by itself
    std::string out;     // at most the limit given
    bool outCut = false; // the program printed more: `out` is its beginning
    std::string err;
};

// `argv[0]` is looked up in /usr/sbin, /sbin, /usr/bin and /bin (firewall
// tools live in sbin folders that an ordinary user's PATH may lack). The
// program gets /dev/null as input and an environment of PATH and LC_ALL=C
// only; it is killed after `timeout`.
ProgramRun RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                      std::size_t outputLimit);

} // namespace ostrell::platform
