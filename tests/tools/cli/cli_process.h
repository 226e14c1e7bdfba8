// Runs ostrell-cli as a separate process, the way a script would: with an
// argument vector (no shell), a chosen environment, standard input from
// /dev/null, and both outputs captured.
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

// argv/envp for exec-style calls: pointers into `strings`, null-terminated.
std::vector<char*> CStrings(std::vector<std::string>& strings);

// `environment` replaces the whole environment ("NAME=value" entries).
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

} // namespace ostrell::cli::testing_support
