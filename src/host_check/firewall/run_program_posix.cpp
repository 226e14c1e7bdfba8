#include "host_check/firewall/run_program.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrell::platform {
namespace {

constexpr std::array kProgramFolders = {"/usr/sbin", "/sbin", "/usr/bin", "/bin"};

class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int value = -1) : m_value(value) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() { Close(); }

    int Get() const { return m_value; }
    void Reset(int value)
    {
        Close();
        m_value = value;
    }
    void Close()
    {
        if (m_value >= 0) {
            close(m_value);
            m_value = -1;
        }
    }

private:
    int m_value;
};

struct OwnedPipe
{
    OwnedDescriptor read;
    OwnedDescriptor write;
};

bool OpenOwnedPipe(OwnedPipe& pipe)
{
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    pipe.read.Reset(ends[0]);
    pipe.write.Reset(ends[1]);
    return true;
}

std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        return name;
    }
    for (const char* folder : kProgramFolders) {
        const std::string path = std::string(folder) + "/" + name;
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// Reaps the child on every way out, killing it first when it still runs.
class Child
{
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }

    // The exit status, or -1 when it did not exit by itself.
    int Wait()
    {
        int status = 0;
        pid_t done = -1;
        do {
            done = waitpid(m_pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        m_pid = -1;
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() const { kill(m_pid, SIGKILL); }

private:
    pid_t m_pid;
};

} // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                      std::size_t outputLimit)
{
    ProgramRun run;
    const std::string path = argv.empty() ? std::string() : FindProgram(argv[0]);
    OwnedPipe out, err;
    if (path.empty() || !OpenOwnedPipe(out) || !OpenOwnedPipe(err)) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.Get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.write.Get(), 2);
    std::vector<std::string> arguments = argv;
    arguments[0] = path;
    std::vector<char*> args;
    for (std::string& argument : arguments) {
        args.push_back(argument.data());
    }
    args.push_back(nullptr);
    std::string pathVariable = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    std::string locale = "LC_ALL=C";
    std::array<char*, 3> environment = {pathVariable.data(), locale.data(), nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    Child child(pid);
    run.started = true;
    out.write.Close();
    err.write.Close();

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<pollfd, 2> watched = {pollfd{out.read.Get(), POLLIN, 0},
                                     pollfd{err.read.Get(), POLLIN, 0}};
    std::array<std::string*, 2> sinks = {&run.out, &run.err};
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            child.Kill();
            break;
        }
        const int ready = poll(watched.data(), watched.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].fd < 0 || (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t got = read(watched[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                std::string& sink = *sinks[i];
                const std::size_t room = outputLimit - std::min(outputLimit, sink.size());
                const auto size = static_cast<std::size_t>(got);
                sink.append(chunk, std::min(size, room));
                run.outCut = run.outCut || (size > room && i == 0);
            } else if (got == 0 || errno != EINTR) {
                watched[i].fd = -1; // closed: the descriptor itself goes with its OwnedPipe
            }
        }
    }
    run.exitStatus = child.Wait();
    if (run.timedOut) {
        run.exitStatus = -1;
    }
    return run;
}

} // namespace ostrell::platform
