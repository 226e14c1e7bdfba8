#include "platform/neighbour_cache.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ostrell::platform {

namespace {

std::string FirstExecutable(std::initializer_list<const char*> candidates)
{
    for (const char* path : candidates) {
        if (access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// Starts argv[0] with the standard streams on /dev/null; -1 when it could not start.
pid_t SpawnQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                         fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int result = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

} // namespace

void FlushNeighbourCache()
{
    const std::string ip = FirstExecutable({"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"});
    if (ip.empty()) {
        return;
    }
    std::vector<std::string> arguments{ip, "neigh", "flush", "all"};
    if (geteuid() != 0) {
        const std::string helper = FirstExecutable({"/usr/bin/pkexec", "/bin/pkexec"});
        if (helper.empty()) {
            return;
        }
        arguments.insert(arguments.begin(), helper);
    }
    const pid_t pid = SpawnQuietly(arguments);
    if (pid <= 0) {
        return;
    }
    // Collect the child when it ends so that it leaves no zombie; nobody waits
    // for this thread.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

} // namespace ostrell::platform
