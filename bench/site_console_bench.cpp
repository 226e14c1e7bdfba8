// The console against many sites through one broker, inside the lab: SITES
// sites of DEVICES retained device states each (a publisher with each site's
// agent certificate stands in for the agents), then
//   - `ostrell-cli search --site all` from process start to its last line,
//     its peak memory, and the broker's memory with everything retained;
//   - the console library's resync (connect to the whole picture) in process;
//   - a device's state published at a site to the console seeing it;
//   - with --agent, one real site (an agent and a simulated fleet on segment
//     A): reboot through the agent from console start to "sent", against
//     ostrell-cli reboot on the segment itself, median of 10 each.
//
//   scripts/lab.sh run -- site_console_bench SITES DEVICES [--agent]
#include "lab_support.h"
#include "site_console/console_session.h"
#include "site_lab_support.h"
#include "sites/site_payloads.h"
#include "sites/site_topics.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ostrell;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

long RssKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

std::string SiteName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "s%03d", i);
    return name;
}

sites::DeviceState State(int site, int device, const std::string& ip)
{
    sites::DeviceState state;
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:%02X:%02X:00:%02X:%02X", (site >> 8) & 0xFF, site & 0xFF,
                  (device >> 8) & 0xFF, device & 0xFF);
    state.record.mac = mac;
    state.record.name = "Camera " + std::to_string(device);
    state.record.model = "OS-N100";
    state.record.serial = "OSN" + std::to_string(site * 100000 + device);
    state.record.firmware = "V2.03";
    state.record.ip = ip;
    state.record.mask = "255.255.0.0";
    state.record.gateway = "10.0.0.1";
    state.record.dns1 = "10.0.0.1";
    state.record.dns2 = "8.8.8.8";
    state.record.webPort = 80;
    state.record.dataPort = 8000;
    state.record.releaseDate = "2025-03-14";
    state.record.interfaceAddress = "10.0.0.2";
    state.firstSeen = state.lastSeen = "2027-01-03T12:00:00.000Z";
    return state;
}

std::string DeviceIp(int device)
{
    return "10.0." + std::to_string(device / 250) + "." + std::to_string(device % 250 + 2);
}

// Runs a program; its wall time to exit, lines on standard output, peak
// memory (KiB) and the time its first line containing `mark` came.
struct Run
{
    double wallMs = 0;
    std::size_t lines = 0;
    long peakKiB = 0;
    double markMs = -1;
    int status = -1;
};

Run RunTimed(const std::vector<std::string>& argv, const std::string& mark = {})
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> args;
        for (const std::string& word : argv) {
            args.push_back(const_cast<char*>(word.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Run run;
    std::string pending;
    char buffer[65536];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            if (run.markMs < 0 && !mark.empty() && pending.compare(0, end, mark, 0) >= 0 &&
                pending.substr(0, end).find(mark) != std::string::npos) {
                run.markMs = Ms(Clock::now() - start);
            }
            ++run.lines;
            pending.erase(0, end + 1);
        }
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = Ms(Clock::now() - start);
    run.peakKiB = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!LabEnv::Inside() || argc < 3) {
        std::cerr << "usage (inside the lab): site_console_bench SITES DEVICES [--agent]\n";
        return 2;
    }
    setenv("OSTRELL_SOURCE_DIR", OSTRELL_BENCH_SOURCE_DIR, 0);
    std::cout << std::unitbuf;
    const int siteCount = std::clamp(std::atoi(argv[1]), 1, 200);
    const int deviceCount = std::clamp(std::atoi(argv[2]), 1, 5000);
    const bool withAgent = argc > 3 && std::string(argv[3]) == "--agent";
    std::vector<std::string> names;
    for (int i = 0; i < siteCount; ++i) {
        names.push_back(SiteName(i));
    }
    if (withAgent) {
        names.emplace_back("lab");
    }
    const Clock::time_point certsStart = Clock::now();
    site_lab::SiteLab lab(names, {"desk"});
    if (!lab.Problem().empty()) {
        std::cerr << "site_console_bench: " << lab.Problem() << '\n';
        return 1;
    }
    std::cout << "certificates for " << names.size()
              << " sites and the broker: " << Ms(Clock::now() - certsStart) / 1000 << " s\n";

    // The publishers: each site's birth and device states, retained.
    const Clock::time_point publishStart = Clock::now();
    for (int i = 0; i < siteCount; ++i) {
        site_lab::Client agent(lab.Certs(), "agent-" + SiteName(i));
        if (const std::string error = agent.Connect(); !error.empty()) {
            std::cerr << "site_console_bench: publisher: " << error << '\n';
            return 1;
        }
        agent.Session().Publish({sites::AgentTopic(SiteName(i)),
                                 sites::BirthJson({1, "bench", {"10.0.0.2"}, 10, "T", "T"}), 1,
                                 true});
        for (int d = 0; d < deviceCount; ++d) {
            const sites::DeviceState state = State(i, d, DeviceIp(d));
            while (!agent.Session().Publish({sites::DeviceTopic(SiteName(i), state.record.mac),
                                             sites::DeviceStateJson(state), 1, true})) {
                agent.Session().Flush(1s);
            }
        }
        agent.Session().Flush(60s);
    }
    const long states = static_cast<long>(siteCount) * deviceCount;
    std::cout << states << " retained device states (" << siteCount << " sites x " << deviceCount
              << ") published in " << Ms(Clock::now() - publishStart) / 1000 << " s; broker memory "
              << RssKiB(lab.BrokerPid()) / 1024.0 << " MiB\n";

    const std::filesystem::path certs = lab.Certs();
    const std::vector<std::string> connection = {"--broker", site_lab::SiteLab::BrokerUrl(),
                                                 "--ca",     (certs / "ca.crt").string(),
                                                 "--cert",   (certs / "console-desk.crt").string(),
                                                 "--key",    (certs / "console-desk.key").string()};
    const std::string cli = LabEnv::BinDir() + "/ostrell-cli";
    for (int round = 0; round < 3; ++round) {
        std::vector<std::string> args = {cli, "search", "--site", "all", "--format", "jsonl"};
        args.insert(args.end(), connection.begin(), connection.end());
        const Run search = RunTimed(args);
        std::cout << "ostrell-cli search --site all: " << search.lines << " devices in "
                  << search.wallMs << " ms from process start (of which 300 ms the quiet "
                  << "that ends the retained state), peak memory " << search.peakKiB / 1024.0
                  << " MiB, exit " << search.status << '\n';
    }

    // In process: connect to the whole picture, and a change's way.
    site_console::ConsoleSettings settings;
    settings.broker =
        std::get<sites::BrokerUrl>(sites::ReadBrokerUrl(site_lab::SiteLab::BrokerUrl(), false));
    settings.tls = {(certs / "ca.crt").string(), (certs / "console-desk.crt").string(),
                    (certs / "console-desk.key").string()};
    settings.name = "desk";
    const long before = RssKiB(getpid());
    const Clock::time_point resyncStart = Clock::now();
    site_console::ConsoleSession console(settings);
    console.KeepEvents();
    if (const std::string error = console.Connect(); !error.empty()) {
        std::cerr << "site_console_bench: console: " << error << '\n';
        return 1;
    }
    console.WaitForRetained(300ms, 120s);
    const double resyncMs = Ms(Clock::now() - resyncStart) - 300;
    const std::size_t seen = console.Picture().PresentDevices().size();
    std::cout << "console resync: " << seen << " devices in " << resyncMs
              << " ms (the closing quiet left out); the picture's memory about "
              << (RssKiB(getpid()) - before) / 1024.0 << " MiB\n";

    site_lab::Client agent(lab.Certs(), "agent-" + SiteName(0));
    agent.Connect();
    std::vector<double> changeMs;
    for (int k = 0; k < 20; ++k) {
        const sites::DeviceState moved = State(0, 0, "10.9.9." + std::to_string(k + 1));
        const Clock::time_point sent = Clock::now();
        agent.Session().Publish({sites::DeviceTopic(SiteName(0), moved.record.mac),
                                 sites::DeviceStateJson(moved), 1, true});
        while (Clock::now() - sent < 5s) {
            const site_console::SitePicture picture = console.Picture();
            const site_console::SiteView* site = picture.Find(SiteName(0));
            const auto device = site != nullptr ? site->devices.find(moved.record.mac)
                                                : decltype(site->devices.end()){};
            if (site != nullptr && device != site->devices.end() &&
                device->second.state.record.ip == moved.record.ip) {
                changeMs.push_back(Ms(Clock::now() - sent));
                break;
            }
            std::this_thread::sleep_for(1ms);
        }
    }
    std::cout << "a device's new state from its site to the console's picture: median "
              << Median(changeMs) << " ms, worst "
              << (changeMs.empty() ? 0 : *std::max_element(changeMs.begin(), changeMs.end()))
              << " ms (" << changeMs.size() << " of 20)\n";

    if (!withAgent) {
        return 0;
    }
    // A device that answers again at once after a reboot: the next reboot finds it.
    DevSim sim(LabEnv::ADeviceNamespaces()[0], {"--count", "3", "--reboot-silence-ms", "0"});
    site_lab::AgentStart start{"lab", LabEnv::AAddress()};
    // The agent's usual pace: a command that comes during its watch search
    // waits for that search to end.
    start.everyS = 10;
    const auto labAgent = lab.StartAgent(start);
    std::string mac;
    for (int i = 0; i < 100 && mac.empty(); ++i) {
        std::this_thread::sleep_for(200ms);
        for (const site_console::SiteDevice& device : console.Picture().PresentDevices("lab")) {
            mac = device.state.record.mac;
        }
    }
    if (mac.empty()) {
        std::cerr << "site_console_bench: the lab site's agent showed no device\n";
        return 1;
    }
    std::vector<double> throughAgent;
    setenv("OSTRELL_PASSWORD", "ruvek", 1);
    for (int k = 0; k < 10; ++k) {
        std::vector<std::string> args = {cli, "reboot", "--site", "lab", "--mac", mac};
        args.insert(args.end(), connection.begin(), connection.end());
        throughAgent.push_back(RunTimed(args, "command sent").markMs);
    }
    // The local tool's search would share the segment's port with the
    // agent's: the agent goes first.
    labAgent->Signal(SIGTERM);
    labAgent->WaitExit(5s);
    std::vector<double> onSegment;
    for (int k = 0; k < 10; ++k) {
        onSegment.push_back(
            RunTimed({cli, "reboot", "--interface", LabEnv::AAddress(), "--mac", mac},
                     "command sent")
                .markMs);
    }
    std::cout << "reboot, process start to \"sent\": through the site's agent median "
              << Median(throughAgent) << " ms; ostrell-cli on the segment itself median "
              << Median(onSegment) << " ms (its search waits out the 3000 ms window)\n";
    return 0;
}
