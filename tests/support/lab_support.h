// Helpers for tests that run inside the network lab (scripts/lab.sh): where
// the lab is, and a driver for the device simulator ostrell-devsim. Free of
// Qt so that engine, command-line and GUI tests can all use it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// The lab's environment (contract of scripts/lab.sh). Outside a lab Inside()
// is false and a test should skip with OSTRELL_SKIP_UNLESS_IN_LAB().
struct LabEnv
{
    static bool Inside();
    static std::string HostNamespace();
    static std::string AAddress();                       // 198.18.1.1 on lab-a
    static std::string A2Address();                      // 198.18.11.1, also on lab-a
    static std::string BAddress();                       // 198.18.2.1 on lab-b
    static std::vector<std::string> ADeviceNamespaces(); // three, on segment A
    static std::string BDeviceNamespace();               // one, on segment B
    // Behind the lab's router: 198.18.4.10 and 198.18.5.20 on 198.18.4.0/22,
    // which the host reaches through segment B.
    static std::vector<std::string> RemoteDeviceNamespaces();
    static std::string RemoteNetwork(); // "198.18.4.0/22"
    static std::string BinDir();        // where the programs under test live
    // The Linux simulator: OSTRELL_DEVSIM when set (a Windows build's tests
    // run the Linux build's simulator), else BinDir()/ostrell-devsim.
    static std::string DevSimProgram();
};

// A path in the temporary directory that no other test process uses.
std::filesystem::path UniqueTempPath(std::string_view stem);

// `path` as ostrell-devsim names it: the same path on Linux; under Wine the
// Linux path behind the Windows one.
std::string DevSimPath(const std::filesystem::path& path);

#define OSTRELL_SKIP_UNLESS_IN_LAB()                                                               \
    do {                                                                                           \
        if (!::ostrell::LabEnv::Inside()) {                                                        \
            GTEST_SKIP() << "needs the network lab: run through scripts/lab.sh run";               \
        }                                                                                          \
    } while (false)

// Runs a program found on PATH with an argument vector (no shell) and waits
// for it; its exit status, or -1 when it could not start. Linux only, like
// the lab commands it runs (ip, nft).
int RunCommand(const std::vector<std::string>& argv);

// A change to the lab's host namespace (an address, a firewall rule) made by
// one command and undone by another when the object goes.
//
//   ScopedLabChange label({"ip", "addr", "add", ...}, {"ip", "addr", "del", ...});
//   ASSERT_TRUE(label.Applied());
class ScopedLabChange
{
public:
    ScopedLabChange(std::vector<std::string> apply, std::vector<std::string> undo);
    ~ScopedLabChange();
    ScopedLabChange(const ScopedLabChange&) = delete;
    ScopedLabChange& operator=(const ScopedLabChange&) = delete;

    bool Applied() const { return m_applied; }

private:
    std::vector<std::string> m_undo;
    bool m_applied = false;
};

// A firewall rule in the lab's host namespace dropping the outgoing UDP
// datagrams to the devices' port whose UDP length (8 + payload) is one of
// `udpLengths`, in nft's words: "20" or "{ 72, 648 }". The send then fails
// with "Operation not permitted". The rule goes when the object goes.
//
//   ScopedOutgoingDrop drop("{ 72, 648 }");
//   ASSERT_TRUE(drop.Applied());
class ScopedOutgoingDrop
{
public:
    explicit ScopedOutgoingDrop(const std::string& udpLengths);

    bool Applied() const { return m_applied; }

private:
    ScopedLabChange m_table;
    bool m_applied = false;
};

// One line of the simulator's record file.
struct RecordedDatagram
{
    std::string
        kind; // search-request, set-network, factory-reset, reboot, search-reply, empty, unknown
    std::string from; // "198.18.1.1:16258"
    std::vector<std::uint8_t> bytes;
    bool accepted = false;
    std::string reason;
    std::string targetMac;
    std::string userName;
    std::vector<std::size_t> devices; // fleet positions that acted
    std::int64_t timeMs = 0;          // since the simulator started
};

// ostrell-devsim running in one device namespace of the lab. The constructor
// starts it (`ip netns exec NS ostrell-devsim ARGS --record ... --ready-file ...`,
// on Linux spawned with an argument vector, no shell; under Wine through
// /bin/sh, which keeps its process number and exit status in files) and
// waits until it listens; the destructor stops it with SIGTERM and waits for
// it, and fails the test when the simulator does not end cleanly (crash,
// sanitizer report, hang).
//
//   DevSim sim(LabEnv::ADeviceNamespaces()[0], {"--count", "3"});
//   ASSERT_TRUE(sim.Running()) << sim.Output();
class DevSim
{
public:
    DevSim(std::string networkNamespace, std::vector<std::string> arguments);
    ~DevSim();
    DevSim(const DevSim&) = delete;
    DevSim& operator=(const DevSim&) = delete;

    bool Running() const { return m_running; }
    // What the simulator printed (standard output and error together).
    std::string Output() const;

    // Everything recorded so far, or only the datagrams of one kind.
    std::vector<RecordedDatagram> Received() const;
    std::vector<RecordedDatagram> Received(std::string_view kind) const;
    // Waits until `count` datagrams of `kind` are recorded or `timeout` ends;
    // returns the datagrams of that kind recorded by then.
    std::vector<RecordedDatagram>
    WaitForReceived(std::string_view kind, std::size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Stops the simulator now; returns its exit status (-1 if it did not end
    // by itself and had to be killed, or never ran).
    int Stop();

private:
    // Starts the simulator; the process number, or -1.
    long long Start(const std::string& networkNamespace, std::vector<std::string> arguments);
    // The exit status once it has ended, else nullopt.
    std::optional<int> Reap();
    // SIGTERM, or SIGKILL when `kill`.
    void SendSignal(bool kill);

    std::filesystem::path m_directory;
    long long m_pid = -1;
    bool m_running = false;
    int m_exitStatus = -1;
};

} // namespace ostrell
