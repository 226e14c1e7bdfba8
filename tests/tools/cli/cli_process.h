// Runs ostrell-cli as a separate process, the way a script would: with an
// argument vector (no shell), a chosen environment, standard input from
// the null device, and both outputs captured. One implementation per system.
#pragma once

#include <string>
#include <vector>

namespace ostrell::cli::testing_support {

struct ProcessResult
{
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// argv/envp for exec-style calls: pointers into `strings`, null-terminated
// (POSIX builds).
std::vector<char*> CStrings(std::vector<std::string>& strings);

// `environment` replaces the whole environment ("NAME=value" entries); on
// Windows the few variables every Windows program needs (SystemRoot, TEMP
// and the like) are kept besides. `program` is named without ".exe".
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

} // namespace ostrell::cli::testing_support
