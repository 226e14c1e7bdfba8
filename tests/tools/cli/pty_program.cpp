/*
 * Runs a child program on a pseudo-terminal: the constructor opens the master and slave ends,
 * forks and execs the program on the slave, and the other methods type, read and signal through
 * the master descriptor and the process id. Everything read gathers in one buffer, which
 * WaitForOutput searches and Wait tops up once the child has ended. Wait also resets the process
 * id, so later signals and the destructor cannot hit a reaped and perhaps reused id.
 */
#include "pty_program.h"

#include "cli_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace ostrell::cli::testing_support {

PtyProgram::PtyProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        return;
    }
    const std::string slaveName = ::ptsname(m_master);
    m_slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0 || ::fcntl(m_master, F_SETFD, FD_CLOEXEC) != 0) {
        return;
    }
    // Built before the fork, because allocating memory in the child would not be
    // async-signal-safe.
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = CStrings(argv);
    std::vector<char*> envpPointers = CStrings(envp);

    m_pid = ::fork();
    if (m_pid == 0) {
        // Child: only async-signal-safe calls until exec.
        ::setsid();
        const int terminal = ::open(slaveName.c_str(), O_RDWR); // becomes the controlling tty
        if (terminal < 0) {
            ::_exit(127);
        }
        ::dup2(terminal, STDIN_FILENO);
        ::dup2(terminal, STDOUT_FILENO);
        ::dup2(terminal, STDERR_FILENO);
        ::execve(program.c_str(), argvPointers.data(), envpPointers.data());
        ::_exit(127);
    }
}

PtyProgram::~PtyProgram()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        Wait();
    }
    if (m_slave >= 0) {
        ::close(m_slave);
    }
    if (m_master >= 0) {
        ::close(m_master);
    }
}

void PtyProgram::ReadAvailable(int timeoutMs)
{
    pollfd descriptor{m_master, POLLIN, 0};
    if (::poll(&descriptor, 1, timeoutMs) <= 0 || (descriptor.revents & POLLIN) == 0) {
        return;
    }
    char buffer[512];
    const ssize_t count = ::read(m_master, buffer, sizeof buffer);
    if (count > 0) {
        m_output.append(buffer, static_cast<std::size_t>(count));
    }
}

bool PtyProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    // The deadline is fixed once, so output that trickles in without the text cannot stretch the
    // timeout. Text already in the buffer counts at once, even if an earlier call matched it.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (m_output.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        ReadAvailable(static_cast<int>(left.count()));
    }
    return true;
}

void PtyProgram::Type(const std::string& text)
{
    [[maybe_unused]] const ssize_t written = ::write(m_master, text.data(), text.size());
}

bool PtyProgram::EchoOn() const
{
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    return (settings.c_lflag & ECHO) != 0;
}

void PtyProgram::Signal(int signalNumber)
{
    if (m_pid > 0) {
        ::kill(m_pid, signalNumber);
    }
}

int PtyProgram::Wait()
{
    // With no child, or one already reaped, the caller gets this -1.
    int status = -1;
    if (m_pid <= 0) {
        return status;
    }
    pid_t waited = -1;
    do {
        waited = ::waitpid(m_pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    m_pid = -1;
    // The terminal keeps what the program wrote last.
    for (int i = 0; i < 20; ++i) {
        // Each pass takes at most 512 bytes and the first one that adds nothing ends the loop, so
        // at most 20 * 512 = 10240 bytes are picked up here.
        const std::size_t before = m_output.size();
        ReadAvailable(20);
        if (m_output.size() == before) {
            break;
        }
    }
    return status;
}

} // namespace ostrell::cli::testing_support
