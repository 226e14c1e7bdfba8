// Starting and stopping ostrell-devsim from a Linux test process.
#include "discovery/protocol.h"
#include "lab_support.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the device simulator in a network namespace through the `ip` tool and controls it by
// process id, and runs the short commands that change the lab. Start returns at once and the child
// is later polled with Reap or signalled, both through m_pid. RunCommand instead waits for its
// child, and the scoped changes build on it to apply a command and undo it at the end of their
// scope.
extern char** environ;

namespace ostrell {

std::string DevSimPath(const std::filesystem::path& path)
{
    return path.string();
}

long long DevSim::Start(const std::string& networkNamespace, std::vector<std::string> arguments)
{
    const std::string directory = m_directory.string();
    const std::string logPath = directory + "/output.log";
    std::vector<std::string> argv = {"ip", "netns", "exec", networkNamespace,
                                     LabEnv::DevSimProgram()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(),
                {"--record", directory + "/record.jsonl", "--ready-file", directory + "/ready"});
    // These point into the strings of `argv`, so `argv` must not change or go away before the
    // spawn. The list has to end with a null pointer.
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
    // Must follow the opening of the log: it copies whatever standard output is at that moment,
    // and both streams then share one file and position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "ip", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error as a number, with 0 for success, so -1 here means that no
    // child was started.
    return spawned == 0 ? pid : -1;
}

std::optional<int> DevSim::Reap()
{
    int status = 0;
    const auto pid = static_cast<pid_t>(m_pid);
    // WNOHANG gives 0 while the child runs and -1 if there is none to wait for. Both end up as no
    // value. Once a status was returned, the process is gone and a second call finds nothing.
    if (::waitpid(pid, &status, WNOHANG) != pid) {
        return std::nullopt;
    }
    // Death by a signal is reported as a shell does it: SIGTERM, 15, becomes 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void DevSim::SendSignal(bool kill)
{
    ::kill(static_cast<pid_t>(m_pid), kill ? SIGKILL : SIGTERM);
}

int RunCommand(const std::vector<std::string>& argv)
{
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (auto& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    pid_t pid = -1;
    // Only the closing null pointer means that the command was empty.
    if (pointers.size() < 2 ||
        ::posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait, which then has to be repeated, or the child would be
        // left unreaped.
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ScopedLabChange::ScopedLabChange(std::vector<std::string> apply, std::vector<std::string> undo)
    : m_undo(std::move(undo)), m_applied(RunCommand(apply) == 0)
{}

ScopedLabChange::~ScopedLabChange()
{
    // A change that failed to apply is not undone, as the undo could remove something that was
    // there before.
    if (m_applied) {
        RunCommand(m_undo);
    }
}

ScopedOutgoingDrop::ScopedOutgoingDrop(const std::string& udpLengths)
    : m_table({"nft", "add", "table", "ip", "ostrell_test"},
              {"nft", "delete", "table", "ip", "ostrell_test"})
{
    // Stops at the first step that fails. Chain and rule need no undo of their own, because
    // deleting the table removes them with it. The length that is matched includes the UDP header
    // of 8 bytes, so a payload of 100 bytes counts as 108.
    m_applied = m_table.Applied() &&
                RunCommand({"nft", "add", "chain", "ip", "ostrell_test", "out",
                            "{ type filter hook output priority 0 ; }"}) == 0 &&
                RunCommand({"nft", "add", "rule", "ip", "ostrell_test", "out", "udp", "dport",
                            std::to_string(kPort), "udp", "length", udpLengths, "drop"}) == 0;
}

} // namespace ostrell
