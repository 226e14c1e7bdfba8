#include "lab_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ostrell {
namespace {

using namespace std::chrono_literals;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// waitpid without blocking; the exit status, or nullopt while it runs.
std::optional<int> Reap(pid_t pid)
{
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done != pid) {
        return std::nullopt;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int RunCommand(const std::vector<std::string>& argv)
{
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (auto& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    pid_t pid = -1;
    if (pointers.size() < 2 ||
        ::posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ScopedLabChange::ScopedLabChange(std::vector<std::string> apply, std::vector<std::string> undo)
    : undo_(std::move(undo)), applied_(RunCommand(apply) == 0)
{}

ScopedLabChange::~ScopedLabChange()
{
    if (applied_) {
        RunCommand(undo_);
    }
}

bool LabEnv::Inside()
{
    return !HostNamespace().empty();
}
std::string LabEnv::HostNamespace()
{
    return Environment("OSTRELL_LAB_HOST_NS");
}
std::string LabEnv::AAddress()
{
    return Environment("OSTRELL_LAB_A_ADDR");
}
std::string LabEnv::A2Address()
{
    return Environment("OSTRELL_LAB_A2_ADDR");
}
std::string LabEnv::BAddress()
{
    return Environment("OSTRELL_LAB_B_ADDR");
}
std::vector<std::string> LabEnv::ADeviceNamespaces()
{
    return Words(Environment("OSTRELL_LAB_A_DEVICE_NS"));
}
std::string LabEnv::BDeviceNamespace()
{
    return Environment("OSTRELL_LAB_B_DEVICE_NS");
}
std::string LabEnv::BinDir()
{
    return Environment("OSTRELL_BIN_DIR");
}

DevSim::DevSim(std::string networkNamespace, std::vector<std::string> arguments)
{
    char pattern[] = "/tmp/ostrell-devsim-test.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return;
    }
    directory_ = pattern;
    const std::string readyPath = directory_ + "/ready";
    const std::string logPath = directory_ + "/output.log";

    std::vector<std::string> argv = {"ip", "netns", "exec", std::move(networkNamespace),
                                     LabEnv::BinDir() + "/ostrell-devsim"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(), {"--record", directory_ + "/record.jsonl", "--ready-file", readyPath});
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
    const int spawned = ::posix_spawnp(&pid_, "ip", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(readyPath)) {
            running_ = true;
            return;
        }
        if (const auto status = Reap(pid_)) {
            exitStatus_ = *status;
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    Stop();
}

DevSim::~DevSim()
{
    // A simulator that does not end cleanly on SIGTERM (a crash, a sanitizer
    // report, a hang) is a fault even when the test itself passed.
    if (running_) {
        const int status = Stop();
        if (status != 0) {
            ADD_FAILURE() << "ostrell-devsim ended with status " << status << ":\n" << Output();
        }
    }
    Stop();
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

int DevSim::Stop()
{
    running_ = false;
    if (pid_ < 0) {
        return exitStatus_;
    }
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto status = Reap(pid_)) {
            exitStatus_ = *status;
            pid_ = -1;
            return exitStatus_;
        }
        std::this_thread::sleep_for(5ms);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    exitStatus_ = -1;
    return exitStatus_;
}

std::string DevSim::Output() const
{
    return directory_.empty() ? "(no temporary directory)" : ReadFile(directory_ + "/output.log");
}

std::vector<RecordedDatagram> DevSim::Received() const
{
    std::vector<RecordedDatagram> result;
    if (directory_.empty()) {
        return result;
    }
    std::ifstream file(directory_ + "/record.jsonl");
    for (std::string line; std::getline(file, line);) {
        // A line still being written has no newline yet and does not parse.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded()) {
            continue;
        }
        RecordedDatagram datagram;
        datagram.kind = json.value("kind", "");
        datagram.from = json.value("from", "");
        datagram.bytes = FromHex(json.value("hex", ""));
        datagram.accepted = json.value("accepted", false);
        datagram.reason = json.value("reason", "");
        datagram.targetMac = json.value("target_mac", "");
        datagram.userName = json.value("user", "");
        datagram.devices = json.value("devices", std::vector<std::size_t>{});
        datagram.timeMs = json.value("time_ms", std::int64_t{0});
        result.push_back(std::move(datagram));
    }
    return result;
}

std::vector<RecordedDatagram> DevSim::Received(std::string_view kind) const
{
    std::vector<RecordedDatagram> result;
    for (auto& datagram : Received()) {
        if (datagram.kind == kind) {
            result.push_back(std::move(datagram));
        }
    }
    return result;
}

std::vector<RecordedDatagram> DevSim::WaitForReceived(std::string_view kind, std::size_t count,
                                                      std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto received = Received(kind);
    while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        received = Received(kind);
    }
    return received;
}

} // namespace ostrell
