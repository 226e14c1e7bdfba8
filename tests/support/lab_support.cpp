/*
 * Reads the lab's layout from environment variables and drives a simulator process through files
 * in a private temporary directory. A DevSim creates that directory, starts the program and polls
 * for a ready file; after that the record file is read anew for each question about received
 * datagrams. Start, Reap and SendSignal depend on the platform, while the waiting, the time limits
 * and the stored exit status are handled here. A process number of -1 means that nothing is left
 * to signal, which lets Stop run more than once.
 */
#include "lab_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

namespace ostrell {
namespace {

using namespace std::chrono_literals;

// An unset variable and an empty one both give an empty string, so Inside() is false for either.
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

// Two digits make one byte: "0aff" gives 10 and 255. A single digit left at the end is dropped,
// and std::stoul throws when it finds no number in a pair such as "zz".
std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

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

std::vector<std::string> LabEnv::RemoteDeviceNamespaces()
{
    return Words(Environment("OSTRELL_LAB_REMOTE_DEVICE_NS"));
}

std::string LabEnv::RemoteNetwork()
{
    return Environment("OSTRELL_LAB_REMOTE_NET");
}

std::string LabEnv::BDeviceNamespace()
{
    return Environment("OSTRELL_LAB_B_DEVICE_NS");
}
std::string LabEnv::BinDir()
{
    return Environment("OSTRELL_BIN_DIR");
}
std::string LabEnv::DevSimProgram()
{
    const std::string program = Environment("OSTRELL_DEVSIM");
    return program.empty() ? BinDir() + "/ostrell-devsim" : program;
}

// The salt, drawn once per process, separates processes; the atomic counter separates calls within
// one. Only the name is made, so the caller creates the entry.
std::filesystem::path UniqueTempPath(std::string_view stem)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned long long salt = std::random_device{}();
    return std::filesystem::temp_directory_path() /
           (std::string(stem) + "-" + std::to_string(salt) + "-" + std::to_string(counter++));
}

DevSim::DevSim(std::string networkNamespace, std::vector<std::string> arguments)
{
    m_directory = UniqueTempPath("ostrell-devsim-test");
    std::error_code error;
    // create_directory also returns false when the directory already exists. Clearing the member
    // then keeps the destructor from deleting a directory this object did not make, and Output()
    // and Received() take the empty path as nothing to read.
    if (!std::filesystem::create_directory(m_directory, error)) {
        m_directory.clear();
        return;
    }
    std::filesystem::permissions(m_directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    m_pid = Start(networkNamespace, std::move(arguments));
    if (m_pid < 0) {
        return;
    }
    // Wine starts the simulator through a shell, which takes a moment more.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(m_directory / "ready")) {
            m_running = true;
            return;
        }
        // A simulator that ends before it is ready is noticed here, without using up the ten
        // seconds. Running() stays false, and Stop() later returns the status kept here.
        if (const auto status = Reap()) {
            m_exitStatus = *status;
            m_pid = -1;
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
    if (m_running) {
        // Only a simulator still running here has its status judged. A test that called Stop()
        // itself has cleared m_running and must check the returned status.
        const int status = Stop();
        if (status != 0) {
            ADD_FAILURE() << "ostrell-devsim ended with status " << status << ":\n" << Output();
        }
    }
    Stop();
    if (!m_directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
}

int DevSim::Stop()
{
    m_running = false;
    if (m_pid < 0) {
        return m_exitStatus;
    }
    SendSignal(false);
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto status = Reap()) {
            m_exitStatus = *status;
            m_pid = -1;
            return m_exitStatus;
        }
        std::this_thread::sleep_for(5ms);
    }
    SendSignal(true);
    // After SIGKILL the process gets up to 200 rounds of 5 ms, about one second, to be reaped. Its
    // status is dropped: the result is -1 whatever it was.
    for (int i = 0; i < 200 && !Reap(); ++i) {
        std::this_thread::sleep_for(5ms);
    }
    m_pid = -1;
    m_exitStatus = -1;
    return m_exitStatus;
}

std::string DevSim::Output() const
{
    return m_directory.empty() ? "(no temporary directory)" : ReadFile(m_directory / "output.log");
}

std::vector<RecordedDatagram> DevSim::Received() const
{
    std::vector<RecordedDatagram> result;
    if (m_directory.empty()) {
        return result;
    }
    std::ifstream file(m_directory / "record.jsonl");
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
    // Each round rereads the whole record file. The first read comes before the time check, so a
    // zero timeout still returns what is there. After a timeout the result can be shorter than
    // count, and it can also be longer.
    auto received = Received(kind);
    while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        received = Received(kind);
    }
    return received;
}

} // namespace ostrell
