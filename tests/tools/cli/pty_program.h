// Runs a program on a pseudo-terminal, as if a person had started it: for the
// tests of the password prompt.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ostrell::cli::testing_support {

class PtyProgram
{
public:
    // Starts `program` in a session of its own whose controlling terminal and
    // standard streams are the pseudo-terminal. `environment` replaces the
    // whole environment.
    PtyProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Reads the terminal until `text` has appeared in everything read so far
    // or the timeout ends; true when it appeared.
    bool WaitForOutput(const std::string& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Everything the program wrote to the terminal (and the terminal echoed).
    const std::string& Output() const { return m_output; }

    void Type(const std::string& text);
    // Whether the terminal echoes what is typed, as the program left it.
    bool EchoOn() const;

    void Signal(int signalNumber);
    // Waits for the end and reads what is left; the raw waitpid status.
    int Wait();

private:
    void ReadAvailable(int timeoutMs);

    int m_master = -1;
    int m_slave = -1; // kept open so the terminal settings outlive the program
    pid_t m_pid = -1;
    std::string m_output;
};

} // namespace ostrell::cli::testing_support
