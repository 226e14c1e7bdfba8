// The neighbour-cache flush inside the lab: it empties the searched
// interface's learnt entries and nothing else, and a process that holds only
// CAP_NET_ADMIN (as a binary given the capability with setcap does) flushes
// without handing the capability to the programs it starts afterwards.
#include "lab_support.h"
#include "platform/neighbour_cache.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ostrell::platform {
namespace {

std::string CommandOutput(const std::string& command)
{
    std::string output;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return output;
    }
    std::array<char, 256> chunk{};
    while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr) {
        output += chunk.data();
    }
    return output;
}

bool HasEntry(const std::string& address, const std::string& device)
{
    // "ADDRESS lladdr ..." at a line start; the space keeps .7 from matching .77.
    const std::string table = CommandOutput("ip -4 neigh show nud all dev " + device);
    return table.starts_with(address + ' ') ||
           table.find('\n' + address + ' ') != std::string::npos;
}

// Waits for the flush that the last call started (if any) to end.
bool FlushEnded()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (FlushTurn().InFlight()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct Entry
{
    const char* address;
    const char* device;
    const char* state;
    bool flushed;
};

// Segment A holds 198.18.1.1 and 198.18.11.1; B is another interface.
constexpr Entry kEntries[] = {
    {"198.18.1.77", "lab-a", "stale", true},
    {"198.18.1.78", "lab-a", "reachable", true},
    {"198.18.11.79", "lab-a", "delay", true},
    {"198.18.1.80", "lab-a", "permanent", false}, // set by hand: kept, as ip neigh flush does
    {"198.18.1.81", "lab-a", "noarp", false},
    {"198.18.2.77", "lab-b", "stale", false},
    {"198.18.2.78", "lab-b", "reachable", false},
};

class NeighbourFlushLab : public testing::Test
{
protected:
    void SetUp() override
    {
        OSTRELL_SKIP_UNLESS_IN_LAB();
        int mac = 0x70;
        for (const Entry& entry : kEntries) {
            char lladdr[18];
            std::snprintf(lladdr, sizeof lladdr, "02:00:00:00:00:%02x", mac++);
            ASSERT_EQ(RunCommand({"ip", "neigh", "replace", entry.address, "lladdr", lladdr, "dev",
                                  entry.device, "nud", entry.state}),
                      0)
                << entry.address;
            ASSERT_TRUE(HasEntry(entry.address, entry.device)) << entry.address;
        }
    }

    void TearDown() override
    {
        for (const Entry& entry : kEntries) {
            if (HasEntry(entry.address, entry.device)) {
                RunCommand({"ip", "neigh", "del", entry.address, "dev", entry.device});
            }
        }
    }

    static void ExpectFlushedOnlySegmentA()
    {
        for (const Entry& entry : kEntries) {
            EXPECT_EQ(HasEntry(entry.address, entry.device), !entry.flushed)
                << entry.address << " on " << entry.device << " (" << entry.state << ")";
        }
    }
};

TEST_F(NeighbourFlushLab, EmptiesTheLearntEntriesOfTheSearchedInterfaceOnly)
{
    const auto start = std::chrono::steady_clock::now();
    FlushNeighbourCache(LabEnv::AAddress());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_TRUE(FlushEnded());
    ExpectFlushedOnlySegmentA();
}

// Exit codes of the capability child, for the test's message.
enum ChildStep : int
{
    kDone = 0,
    kDropFailed = 10,
    kFlushHung,
    kSpawnFailed,
    kStatusUnreadable,
    kAmbientRaised,
};

// The ambient set line of a process's status, e.g. "0000000000000000".
std::string AmbientSet(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("CapAmb:")) {
            const auto value = line.find_first_not_of(" \t", 7);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return {};
}

// Turns this (forked) root process into a plain user that holds CAP_NET_ADMIN
// and nothing else: what a binary given the capability by setcap gets.
bool BecomeUserWithNetworkAdminOnly()
{
    constexpr uid_t kNobody = 65534;
    if (prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 || setgroups(0, nullptr) != 0 ||
        setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) {
        return false;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    data[CAP_TO_INDEX(CAP_NET_ADMIN)].effective = CAP_TO_MASK(CAP_NET_ADMIN);
    data[CAP_TO_INDEX(CAP_NET_ADMIN)].permitted = CAP_TO_MASK(CAP_NET_ADMIN);
    return syscall(SYS_capset, &header, data) == 0 && geteuid() == kNobody;
}

// In the forked process: flush, then start a program as the window starts a
// browser, and look at what that program holds.
[[noreturn]] void FlushThenStartAProgram(const std::string& localAddress)
{
    if (!BecomeUserWithNetworkAdminOnly()) {
        _exit(kDropFailed);
    }
    FlushNeighbourCache(localAddress);
    if (!FlushEnded()) {
        _exit(kFlushHung);
    }
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleepPath, seconds, nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ) != 0) {
        _exit(kSpawnFailed);
    }
    // posix_spawn returns once the program runs: its status is the program's.
    const std::string ambient = AmbientSet(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (ambient.empty()) {
        _exit(kStatusUnreadable);
    }
    _exit(ambient == "0000000000000000" ? kDone : kAmbientRaised);
}

TEST_F(NeighbourFlushLab, AProgramStartedAfterAFlushHoldsNoAmbientCapability)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FlushThenStartAProgram(LabEnv::A2Address());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kDone)
        << "10: dropping to a user with CAP_NET_ADMIN failed, 11: the flush hung, 12: no "
           "program started, 13: its status unreadable, 14: it inherited an ambient capability";
    // The capability alone was enough to flush.
    ExpectFlushedOnlySegmentA();
}

} // namespace
} // namespace ostrell::platform
