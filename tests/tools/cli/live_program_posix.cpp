/*
 * Starts a program with its output on a pipe and its errors in a temporary file, and lets a test
 * read, signal and wait for it. The constructor sets the process id and the pipe's read end; -1 in
 * either means there is none, and the other methods check for that. Wait reaps the process and
 * clears the id, so an exit status can be fetched once. The destructor kills what still runs, then
 * closes the pipe and removes the file.
 */
#include "cli_process.h"
#include "live_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrell::cli::testing_support {

LiveProgram::LiveProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ostrell-cli-live-XXXXXX").string();
    // mkstemp writes the chosen name into `pattern` and creates the file, which the child then
    // opens without O_CREAT.
    const int errFile = ::mkstemp(pattern.data());
    if (errFile < 0) {
        return;
    }
    ::close(errFile);
    m_errPath = pattern;
    int fds[2];
    // Close-on-exec keeps the spare pipe ends out of the child; dup2 gives it standard output
    // without that flag. The parent must close its own write end too, or the output would never
    // end.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errPath.c_str(),
                                       O_WRONLY | O_TRUNC, 0600);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = CStrings(argv);
    std::vector<char*> envpPointers = CStrings(envp);
    // Taken before the spawn, so Elapsed includes the time to launch.
    m_start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                                      envpPointers.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_out = fds[0];
    m_pid = spawned == 0 ? pid : -1;
}

LiveProgram::~LiveProgram()
{
    if (m_pid > 0) {
        // A timeout of zero checks once and then kills.
        Wait(std::chrono::milliseconds(0));
    }
    CloseOutput();
    if (!m_errPath.empty()) {
        std::filesystem::remove(m_errPath);
    }
}

std::optional<std::string> LiveProgram::ReadLine(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Lines already buffered are returned first, even after CloseOutput or with no time left.
        if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (m_out < 0 || left.count() <= 0) {
            return std::nullopt;
        }
        pollfd poll{m_out, POLLIN, 0};
        // On a timeout or an interrupted poll, the loop works out the time left again.
        if (::poll(&poll, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char chunk[4096];
        const ssize_t got = ::read(m_out, chunk, sizeof chunk);
        // An unfinished last line stays in the buffer and is not returned.
        if (got <= 0) {
            return std::nullopt;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

std::chrono::milliseconds LiveProgram::Elapsed() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 m_start);
}

void LiveProgram::CloseOutput()
{
    if (m_out >= 0) {
        ::close(m_out);
        // Makes a second call, such as the destructor's, harmless.
        m_out = -1;
    }
}

void LiveProgram::Signal(int signal)
{
    if (m_pid > 0) {
        ::kill(m_pid, signal);
    }
}

int LiveProgram::Wait(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0) {
        return -1;
    }
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        ::usleep(5000);
    }
    // Once reaped, the id may belong to another process, so Signal must not use it again.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LiveProgram::Errors() const
{
    std::ifstream file(m_errPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace ostrell::cli::testing_support
