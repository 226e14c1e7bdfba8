#include "platform/neighbour_cache.h"
#include "platform/network_interfaces.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <net/if.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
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

// Root, or CAP_NET_ADMIN among the effective capabilities.
bool HoldsNetworkAdminRight()
{
    if (geteuid() == 0) {
        return true;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    return (data[CAP_TO_INDEX(CAP_NET_ADMIN)].effective & CAP_TO_MASK(CAP_NET_ADMIN)) != 0;
}

// A process that is not root holds the capability only for itself; the
// ambient set hands it to the `ip` it starts. Best effort: without it the
// flush fails quietly.
void PassNetworkAdminRightToChildren()
{
    if (geteuid() == 0) {
        return;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return;
    }
    data[CAP_TO_INDEX(CAP_NET_ADMIN)].inheritable |= CAP_TO_MASK(CAP_NET_ADMIN);
    if (syscall(SYS_capset, &header, data) == 0) {
        prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_NET_ADMIN, 0, 0);
    }
}

// The device name of the interface holding the address; "" when none does.
std::string DeviceForAddress(const std::string& localAddress)
{
    const std::string address = localAddress.empty() ? FirstHostIpv4Address() : localAddress;
    const unsigned index = address.empty() ? 0 : InterfaceIndexForAddress(address);
    char name[IF_NAMESIZE] = {};
    if (index == 0 || if_indextoname(index, name) == nullptr) {
        return {};
    }
    return name;
}

} // namespace

void FlushNeighbourCache(const std::string& localAddress)
{
    const bool privileged = HoldsNetworkAdminRight();
    const std::string device = privileged ? DeviceForAddress(localAddress) : std::string();
    FlushTurn turn;
    if (DecideNeighbourFlush(privileged, turn.InFlight(), !device.empty()) != FlushAction::Run ||
        !turn.TryBegin()) {
        return;
    }
    const std::string ip = FirstExecutable({"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"});
    if (ip.empty()) {
        turn.End();
        return;
    }
    PassNetworkAdminRightToChildren();
    const pid_t pid = SpawnQuietly({ip, "neigh", "flush", "dev", device});
    if (pid <= 0) {
        turn.End();
        return;
    }
    // Collect the child when it ends so that it leaves no zombie, and give
    // the turn back then; nobody waits for this thread.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            FlushTurn().End();
        }).detach();
    } catch (const std::system_error&) {
        // Without the thread the child is collected by nobody; the turn is
        // given back so that later searches still flush.
        turn.End();
    }
}

} // namespace ostrell::platform
