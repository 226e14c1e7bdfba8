#include "platform/neighbour_cache.h"

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
extern char** environ;
#endif

namespace ostrell::platform {

#ifdef _WIN32

void FlushNeighbourCache()
{
    // The shell's "runas" verb asks the user to approve; that may take a while,
    // so it runs on a thread of its own and nobody waits for it.
    try {
        std::thread([] {
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
            info.lpVerb = L"runas";
            info.lpFile = L"arp";
            info.lpParameters = L" -d *";
            info.nShow = SW_HIDE;
            ShellExecuteExW(&info);
        }).detach();
    } catch (const std::system_error&) {
    }
}

#else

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

#endif

} // namespace ostrell::platform
