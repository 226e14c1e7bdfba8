// Helpers for the lab tests of sites: a program in the background with its
// output in a file, an MQTT client that keeps what it receives, and a broker
// of the test's own (mosquitto as a plain process, certificates made by
// scripts/site-certs.sh, the shipped configuration's settings) with agents
// started against it. Linux only, inside the lab (lab_support.h).
#pragma once

#include "sites/paho_session.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::site_lab {

inline constexpr int kBrokerPort = 8883;
inline constexpr std::string_view kLoopbackBroker = "127.0.0.1";

// A program in the background, its outputs in a file; killed when it goes.
class Child
{
public:
    Child(std::vector<std::string> argv, const std::filesystem::path& log);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    int Pid() const { return m_pid; }
    void Signal(int signal);
    // The exit status once it ended within `limit` (-1 for a signal), else nullopt.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    std::string Output() const;

private:
    std::filesystem::path m_log;
    int m_pid = -1;
    std::optional<int> m_status;
};

// A console's (or a rogue client's) session, keeping what it received.
class Client
{
public:
    // `name` is the certificate's file name without .crt/.key in `certs`;
    // empty: no client certificate at all.
    Client(const std::filesystem::path& certs, const std::string& name,
           const std::string& url = "mqtts://127.0.0.1:8883", const std::string& ca = "ca.crt");

    std::string Connect() { return m_session->Connect(); }
    sites::PahoSession& Session() { return *m_session; }

    // Waits until `done` holds for the messages so far, or `limit` ends.
    bool WaitFor(const std::function<bool(const std::vector<sites::MqttMessage>&)>& done,
                 std::chrono::milliseconds limit);
    std::vector<sites::MqttMessage> Received();
    // The last retained-or-live payload of each topic.
    std::map<std::string, nlohmann::json> Latest() { return LatestOf(Received()); }
    static std::map<std::string, nlohmann::json>
    LatestOf(const std::vector<sites::MqttMessage>& received);

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<sites::MqttMessage> m_received;
    // Last, so that it goes first: messages arrive on Paho's thread until the
    // session is gone, and they land in the members above.
    std::unique_ptr<sites::PahoSession> m_session;
};

// Where a test's broker differs from the shipped configuration.
struct BrokerShape
{
    int port = kBrokerPort;
    // Its certificate and key: certs/NAME.crt and certs/NAME.key.
    std::string certificate = "broker";
    // false: a client's certificate name is not its user name, so a client
    // that gives none connects as anonymous.
    bool identityAsUserName = true;
    // Mosquitto's tls_version (the shipped "tlsv1.2"); empty: the newest.
    std::string tlsVersion{};
};

// The shipped configuration's settings, on lab-only addresses (a listener
// on each), run as the test's own user, with the files made in `certs`.
void WriteBrokerConfig(const std::filesystem::path& path, const std::filesystem::path& certs,
                       const std::vector<std::string>& addresses, const BrokerShape& shape = {});

// Waits until something takes TCP connections on 127.0.0.1:port.
bool WaitForListener(int port, std::chrono::milliseconds limit);

// Waits until a console of that name gets in; empty then, else why not.
std::string WaitForBroker(const std::filesystem::path& certs, const std::string& console);

struct AgentStart
{
    std::string site;
    std::string interfaceAddress;
    // Where the agent runs: the lab's host namespace unless a device
    // namespace is named, and then it reaches the broker at `broker`.
    std::string networkNamespace{};
    std::string broker{kLoopbackBroker};
    int keepAliveS = 4;
    int everyS = 2;
    std::string log{}; // default agent-SITE.log
};

// An agent for the lab whose folder is `dir` (its certificates in
// dir/certs), its output in dir/agent-SITE.log unless said otherwise.
std::unique_ptr<Child> StartAgent(const std::filesystem::path& dir, const AgentStart& start);

// Certificates for the sites and consoles named, and a broker listening on
// 127.0.0.1 and on the other lab addresses given, all in a fresh folder.
class SiteLab
{
public:
    SiteLab(const std::vector<std::string>& sites, const std::vector<std::string>& consoles,
            const std::vector<std::string>& otherBrokerAddresses = {});

    // Empty when the broker is up; else what went wrong.
    const std::string& Problem() const { return m_problem; }
    const std::filesystem::path& Dir() const { return m_dir; }
    std::filesystem::path Certs() const { return m_dir / "certs"; }
    static std::string CertScript();
    static std::string BrokerUrl(std::string_view address = kLoopbackBroker);

    std::unique_ptr<Child> StartAgent(const AgentStart& start) const;
    // One more broker, of another shape, on 127.0.0.1 with this lab's
    // certificates: its configuration and output are DIR/NAME.conf and
    // NAME.log. It may still be starting (WaitForListener).
    std::unique_ptr<Child> StartBroker(const std::string& name, const BrokerShape& shape) const;
    // Another copy of a certificate in Certs(), whose validity has ended.
    bool MakeExpiredCopy(const std::string& from, const std::string& to) const;
    std::string BrokerLog() const;
    // The broker's process, for its memory; -1 when it did not start.
    int BrokerPid() const { return m_broker ? m_broker->Pid() : -1; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<Child> m_broker;
    std::string m_problem;
};

} // namespace ostrell::site_lab
