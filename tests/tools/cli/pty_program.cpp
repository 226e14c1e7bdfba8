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
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        return;
    }
    const std::string slaveName = ::ptsname(master_);
    slave_ = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0 || ::fcntl(master_, F_SETFD, FD_CLOEXEC) != 0) {
        return;
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = CStrings(argv);
    std::vector<char*> envpPointers = CStrings(envp);

    pid_ = ::fork();
    if (pid_ == 0) {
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
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

void PtyProgram::ReadAvailable(int timeoutMs)
{
    pollfd descriptor{master_, POLLIN, 0};
    if (::poll(&descriptor, 1, timeoutMs) <= 0 || (descriptor.revents & POLLIN) == 0) {
        return;
    }
    char buffer[512];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count > 0) {
        output_.append(buffer, static_cast<std::size_t>(count));
    }
}

bool PtyProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (output_.find(text) == std::string::npos) {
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
    [[maybe_unused]] const ssize_t written = ::write(master_, text.data(), text.size());
}

bool PtyProgram::EchoOn() const
{
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return (settings.c_lflag & ECHO) != 0;
}

void PtyProgram::Signal(int signalNumber)
{
    if (pid_ > 0) {
        ::kill(pid_, signalNumber);
    }
}

int PtyProgram::Wait()
{
    int status = -1;
    if (pid_ <= 0) {
        return status;
    }
    pid_t waited = -1;
    do {
        waited = ::waitpid(pid_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    pid_ = -1;
    // The terminal keeps what the program wrote last.
    for (int i = 0; i < 20; ++i) {
        const std::size_t before = output_.size();
        ReadAvailable(20);
        if (output_.size() == before) {
            break;
        }
    }
    return status;
}

} // namespace ostrell::cli::testing_support
