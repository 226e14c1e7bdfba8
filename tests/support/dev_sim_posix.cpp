// Starting and stopping ostrell-devsim from a Linux test process.
#include "lab_support.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ostrell {

std::string DevSimPath(const std::filesystem::path& path)
{
    return path.string();
}

long long DevSim::Start(const std::string& networkNamespace, std::vector<std::string> arguments)
{
    const std::string directory = directory_.string();
    const std::string logPath = directory + "/output.log";
    std::vector<std::string> argv = {"ip", "netns", "exec", networkNamespace,
                                     LabEnv::DevSimProgram()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(),
                {"--record", directory + "/record.jsonl", "--ready-file", directory + "/ready"});
    std::vector<char*> pointers;
    for (auto& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "ip", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

std::optional<int> DevSim::Reap()
{
    int status = 0;
    const auto pid = static_cast<pid_t>(pid_);
    if (::waitpid(pid, &status, WNOHANG) != pid) {
        return std::nullopt;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void DevSim::SendSignal(bool kill)
{
    ::kill(static_cast<pid_t>(pid_), kill ? SIGKILL : SIGTERM);
}

} // namespace ostrell
