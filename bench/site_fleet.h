// Simulated sites' agents for the sites benchmarks: each with its own
// certificate, client id and will, publishing its birth and its devices'
// states, retained, QoS 1, as an agent does after it connects, and later
// new states for some of them. Every wait has a time limit.
#pragma once

#include "sites/paho_session.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::bench {

// "bench000", "bench001", ...: the names scripts/site-certs.sh is given.
std::string FleetSiteName(int index);

// The session settings of the certificate `user` in `certs`.
sites::SessionSettings FleetSessionSettings(const std::filesystem::path& certs,
                                            const sites::BrokerUrl& broker, const std::string& user,
                                            const std::string& clientId);

class SiteFleet
{
public:
    static constexpr auto kStepLimit = std::chrono::seconds(120);

    SiteFleet(std::filesystem::path certs, sites::BrokerUrl broker, int agents, int devices);
    ~SiteFleet();
    SiteFleet(const SiteFleet&) = delete;
    SiteFleet& operator=(const SiteFleet&) = delete;

    // Every agent connected at once, each on a thread of its own; the
    // first failure's words, or empty.
    std::string Connect();
    // Every agent's birth, then every device's state, the agents taking
    // turns; the number published, or -1 after a failure (told on stderr).
    long PublishAll();
    // New states (the device name gains " vVERSION") for `count` devices
    // spread over every site and over each site's devices, acknowledged;
    // when the last was handed to the client, or nothing after a failure.
    std::optional<std::chrono::steady_clock::time_point> PublishChanged(int count, int version);
    void Disconnect();

    int agents() const { return m_agents; }
    int devices() const { return m_devices; }

private:
    bool PublishDevice(int agent, int device, const std::string& nameSuffix);
    bool FlushAll();

    std::filesystem::path m_certs;
    sites::BrokerUrl m_broker;
    int m_agents;
    int m_devices;
    std::vector<std::unique_ptr<sites::PahoSession>> m_sessions;
};

} // namespace ostrell::bench
