// The sites lab shared by the agent's lab tests: a broker started by the
// test with certificates made by site-certs.sh, two sites (north on segment
// A, south on segment B) each with a simulated fleet and an agent, console
// sessions, and the programs in the background.
#pragma once

#include "lab_support.h"
#include "sites/paho_session.h"
#include "sites/site_command.h"
#include "sites/site_payloads.h"
#include "sites/site_topics.h"

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ostrell::sites::test {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Consoles reach the broker on one loopback address, north's agent on
// another, so that a firewall rule can cut the agent's link alone.
inline const std::string kBrokerUrl = "mqtts://127.0.0.1:8883";
inline const std::string kNorthLinkAddress = "127.0.0.2";
constexpr int kAgentKeepAliveS = 4;

// A program in the background, its outputs in a file; killed when it goes.
class Child
{
public:
    Child(std::vector<std::string> argv, const std::filesystem::path& log) : m_log(log)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> args;
        for (std::string& word : argv) {
            args.push_back(word.data());
        }
        args.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            m_pid = pid;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal) { kill(m_pid, signal); }
    // The exit status once it ended within `limit` (-1 for a signal), else nullopt.
    std::optional<int> WaitExit(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!m_status && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        return m_status;
    }
    std::string Output() const
    {
        std::ifstream in(m_log);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// A console's (or a rogue client's) session, keeping what it received.
class Client
{
public:
    Client(const std::filesystem::path& certs, const std::string& name,
           const std::string& url = kBrokerUrl, const std::string& ca = "ca.crt")
    {
        SessionSettings settings;
        settings.broker = std::get<BrokerUrl>(ReadBrokerUrl(url, true));
        // No name: no client certificate at all.
        settings.tls = {(certs / ca).string(),
                        name.empty() ? "" : (certs / (name + ".crt")).string(),
                        name.empty() ? "" : (certs / (name + ".key")).string()};
        settings.clientId =
            "test-" +
            (name.empty() ? "anonymous" : std::filesystem::path(name).filename().string()) + "-" +
            std::to_string(++s_clients);
        settings.connectTimeout = 5s;
        m_session = std::make_unique<PahoSession>(
            settings, SessionHandlers{[this](const MqttMessage& message) {
                                          {
                                              const std::lock_guard lock(m_mutex);
                                              m_received.push_back(message);
                                          }
                                          m_arrived.notify_all();
                                      },
                                      {}});
    }

    std::string Connect() { return m_session->Connect(); }
    PahoSession& Session() { return *m_session; }

    // Waits until `done` holds for the messages so far, or `limit` ends.
    bool WaitFor(const std::function<bool(const std::vector<MqttMessage>&)>& done,
                 std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, limit, [&] { return done(m_received); });
    }
    std::vector<MqttMessage> Received()
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }
    // The last retained-or-live payload of each topic.
    std::map<std::string, Json> Latest() { return LatestOf(Received()); }
    static std::map<std::string, Json> LatestOf(const std::vector<MqttMessage>& received)
    {
        std::map<std::string, Json> latest;
        for (const MqttMessage& message : received) {
            latest[message.topic] = Json::parse(message.payload, nullptr, false);
        }
        return latest;
    }

private:
    static inline int s_clients = 0;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<MqttMessage> m_received;
    // Last, so that it goes first: messages arrive on Paho's thread until the
    // session is gone, and they land in the members above.
    std::unique_ptr<PahoSession> m_session;
};

inline std::size_t CountDevices(const std::map<std::string, Json>& latest, const std::string& site)
{
    std::size_t count = 0;
    for (const auto& [topic, json] : latest) {
        const auto read = ReadSiteTopic(topic);
        count += read && read->site == site && read->kind == TopicKind::Device &&
                 json.value("present", false);
    }
    return count;
}

class SiteLabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSTRELL_SKIP_UNLESS_IN_LAB();
        m_dir = UniqueTempPath("sites");
        std::filesystem::create_directories(m_dir);
        const std::string script =
            std::string(std::getenv("OSTRELL_SOURCE_DIR")) + "/scripts/site-certs.sh";
        ASSERT_EQ(RunCommand({script, (m_dir / "certs").string(), "--site", "north", "south",
                              "--console", "desk", "other", "--broker-name", "localhost",
                              "127.0.0.1", kNorthLinkAddress}),
                  0);
        ASSERT_EQ(RunCommand({script, (m_dir / "stranger").string(), "--site", "north"}), 0);
        StartBroker();
        m_northSim = std::make_unique<DevSim>(LabEnv::ADeviceNamespaces()[0],
                                              std::vector<std::string>{"--count", "3"});
        m_southSim = std::make_unique<DevSim>(LabEnv::BDeviceNamespace(),
                                              std::vector<std::string>{"--count", "2"});
        ASSERT_TRUE(m_northSim->Running()) << m_northSim->Output();
        ASSERT_TRUE(m_southSim->Running()) << m_southSim->Output();
        m_north = StartAgent("north", LabEnv::AAddress());
        m_south = StartAgent("south", LabEnv::BAddress());
    }

    // Starts the broker (again) and waits until a console gets in.
    void StartBroker(const std::string& log = "broker.log")
    {
        const std::filesystem::path certs = m_dir / "certs";
        std::ofstream conf(m_dir / "mosquitto.conf");
        // The shipped configuration's settings, on lab-only addresses, run
        // as the test's own user, with the files made here.
        conf << "user root\nper_listener_settings false\nallow_anonymous false\n"
             << "acl_file " << (certs / "ostrell.acl").string() << "\n"
             << "persistence false\nlog_dest stdout\n";
        for (const char* address : {"127.0.0.1", kNorthLinkAddress.c_str()}) {
            conf << "listener 8883 " << address << "\nprotocol mqtt\n"
                 << "cafile " << (certs / "ca.crt").string() << "\n"
                 << "certfile " << (certs / "broker.crt").string() << "\n"
                 << "keyfile " << (certs / "broker.key").string() << "\n"
                 << "require_certificate true\nuse_identity_as_username true\n";
        }
        conf.close();
        m_broker =
            std::make_unique<Child>(std::vector<std::string>{"/usr/sbin/mosquitto", "-c",
                                                             (m_dir / "mosquitto.conf").string()},
                                    m_dir / log);
        ASSERT_TRUE(m_broker->Started());
        for (int i = 0; i < 50; ++i) {
            Client probe(certs, "console-desk");
            if (probe.Connect().empty()) {
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
        FAIL() << "the broker did not start: " << m_broker->Output();
    }

    std::unique_ptr<Child> StartAgent(const std::string& site, const std::string& address,
                                      const std::string& log = {})
    {
        const std::filesystem::path certs = m_dir / "certs";
        return std::make_unique<Child>(
            std::vector<std::string>{
                LabEnv::BinDir() + "/ostrell-agent", "--broker",
                site == "north" ? "mqtts://" + kNorthLinkAddress + ":8883" : kBrokerUrl, "--site",
                site, "--interface", address, "--every", "2", "--keep-alive",
                std::to_string(kAgentKeepAliveS), "--ca", (certs / "ca.crt").string(), "--cert",
                (certs / ("agent-" + site + ".crt")).string(), "--key",
                (certs / ("agent-" + site + ".key")).string()},
            m_dir / (log.empty() ? "agent-" + site + ".log" : log));
    }

    std::unique_ptr<Client> Console(const std::string& name = "desk")
    {
        auto console = std::make_unique<Client>(m_dir / "certs", "console-" + name);
        EXPECT_EQ(console->Connect(), "");
        for (const char* filter : {"ostrell/v1/+/agent", "ostrell/v1/+/device/+"}) {
            EXPECT_EQ(console->Session().Subscribe(filter), "");
        }
        EXPECT_EQ(console->Session().Subscribe("ostrell/v1/+/response/" + name), "");
        return console;
    }

    // Waits for both sites' births and devices; the MAC of one north device.
    std::string WaitForFleet(Client& console)
    {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            const auto latest = console.Latest();
            if (CountDevices(latest, "north") == 3 && CountDevices(latest, "south") == 2) {
                for (const auto& [topic, json] : latest) {
                    const auto read = ReadSiteTopic(topic);
                    if (read && read->site == "north" && read->kind == TopicKind::Device) {
                        return read->last;
                    }
                }
            }
            std::this_thread::sleep_for(200ms);
        }
        ADD_FAILURE() << "the fleet did not show: north " << m_north->Output() << "\nsouth "
                      << m_south->Output();
        return {};
    }

    // Sends a command to `site` and waits for its last answer.
    std::vector<Json> Command(Client& console, const std::string& site, const std::string& payload,
                              std::optional<std::uint32_t> expiryS = 60,
                              std::chrono::milliseconds limit = 20s)
    {
        static int correlation = 0;
        MqttMessage message{CommandTopic(site), payload, 1, false};
        message.responseTopic = ResponseTopic(site, "desk");
        message.correlationData = "corr-" + std::to_string(++correlation);
        message.expiryS = expiryS;
        EXPECT_TRUE(console.Session().Publish(message));
        std::vector<Json> answers;
        console.WaitFor(
            [&](const std::vector<MqttMessage>& received) {
                answers.clear();
                for (const MqttMessage& m : received) {
                    if (m.correlationData == message.correlationData) {
                        answers.push_back(Json::parse(m.payload));
                    }
                }
                if (answers.empty()) {
                    return false;
                }
                // A batch answers each device (with its "mac") before the whole command.
                if (answers.back().contains("mac")) {
                    return false;
                }
                const std::string last = answers.back().value("state", "");
                const bool confirming = payload.find("\"confirm\"") != std::string::npos;
                return last == "refused" || last == "confirmed" || last == "not confirmed" ||
                       (last == "sent" && !confirming);
            },
            limit);
        return answers;
    }

    // The MACs of a site's present devices as the console holds them.
    static std::vector<std::string> SiteMacs(Client& console, const std::string& site)
    {
        std::vector<std::string> macs;
        for (const auto& [topic, json] : console.Latest()) {
            const auto read = ReadSiteTopic(topic);
            if (read && read->site == site && read->kind == TopicKind::Device &&
                json.value("present", false)) {
                macs.push_back(read->last);
            }
        }
        return macs;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Child> m_broker;
    std::unique_ptr<DevSim> m_northSim;
    std::unique_ptr<DevSim> m_southSim;
    std::unique_ptr<Child> m_north;
    std::unique_ptr<Child> m_south;
};

} // namespace ostrell::sites::test
