// ostrell-cli run with its standard output read line by line while it runs,
// so a test sees when each line came, can close the pipe as `head` does and
// can interrupt the program. POSIX only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::cli::testing_support {

class LiveProgram
{
public:
    // Standard input from the null device; standard error kept in a file.
    LiveProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment);
    // Kills a program still running and waits for it.
    ~LiveProgram();
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    // The next whole line (without its line end), or nullopt when the
    // output ended or nothing came within `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Time since the start.
    std::chrono::milliseconds Elapsed() const;
    // The reader goes away, as `head -1` does after its line.
    void CloseOutput();
    void Signal(int signal);
    // The exit status once it ended (-1 when killed by a signal or still
    // running after `timeout`, which kills it).
    int Wait(std::chrono::milliseconds timeout);
    std::string Errors() const;

private:
    int m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    std::string m_errPath;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace ostrell::cli::testing_support
