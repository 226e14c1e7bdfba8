#include "site_fleet.h"

#include "device_export/device_record.h"
#include "device_fixtures.h"
#include "sites/site_payloads.h"
#include "sites/site_topics.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <thread>

namespace ostrell::bench {
namespace {

using namespace ostrell::sites;

constexpr const char* kStamp = "2027-01-03T12:00:00.000Z";
// Acknowledged in steps of this many devices a site, so that each client
// holds a bounded backlog.
constexpr int kFlushEvery = 100;

std::string Mac(int site, int device)
{
    char mac[18];
    std::snprintf(mac, sizeof mac, "02:4F:%02X:%02X:%02X:%02X", site & 0xff, (device >> 16) & 0xff,
                  (device >> 8) & 0xff, device & 0xff);
    return mac;
}

std::string Ip(int device)
{
    return "10." + std::to_string(device / 65536) + "." + std::to_string((device / 256) % 256) +
           "." + std::to_string(device % 256);
}

} // namespace

std::string FleetSiteName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "bench%03d", index);
    return name;
}

SessionSettings FleetSessionSettings(const std::filesystem::path& certs, const BrokerUrl& broker,
                                     const std::string& user, const std::string& clientId)
{
    SessionSettings settings;
    settings.broker = broker;
    settings.tls = {(certs / "ca.crt").string(), (certs / (user + ".crt")).string(),
                    (certs / (user + ".key")).string()};
    settings.clientId = clientId;
    settings.keepAlive = std::chrono::seconds(60);
    return settings;
}

SiteFleet::SiteFleet(std::filesystem::path certs, BrokerUrl broker, int agents, int devices)
    : m_certs(std::move(certs)), m_broker(std::move(broker)), m_agents(agents), m_devices(devices)
{}

SiteFleet::~SiteFleet()
{
    Disconnect();
}

std::string SiteFleet::Connect()
{
    for (int a = 0; a < m_agents; ++a) {
        const std::string site = FleetSiteName(a);
        SessionSettings settings =
            FleetSessionSettings(m_certs, m_broker, "agent-" + site, "ostrell-agent-" + site);
        settings.will = MqttMessage{AgentTopic(site), WillJson(1), 1, true};
        m_sessions.push_back(std::make_unique<PahoSession>(settings, SessionHandlers{}));
    }
    std::vector<std::string> errors(m_sessions.size());
    {
        std::vector<std::jthread> connecting;
        for (std::size_t a = 0; a < m_sessions.size(); ++a) {
            connecting.emplace_back([this, &errors, a] { errors[a] = m_sessions[a]->Connect(); });
        }
    }
    for (std::size_t a = 0; a < errors.size(); ++a) {
        if (!errors[a].empty()) {
            return FleetSiteName(static_cast<int>(a)) + ": " + errors[a];
        }
    }
    return {};
}

bool SiteFleet::PublishDevice(int agent, int device, const std::string& nameSuffix)
{
    DeviceState state;
    state.record = MakeDeviceRecord(test::MakeDevice(
        "camera-" + std::to_string(device) + nameSuffix, Ip(device), Mac(agent, device)));
    state.firstSeen = kStamp;
    state.lastSeen = kStamp;
    const std::string site = FleetSiteName(agent);
    if (!m_sessions[static_cast<std::size_t>(agent)]->Publish(
            {DeviceTopic(site, state.record.mac), DeviceStateJson(state), 1, true})) {
        std::cerr << "site fleet: " << site << ": a publish failed\n";
        return false;
    }
    return true;
}

bool SiteFleet::FlushAll()
{
    for (auto& session : m_sessions) {
        if (!session->Flush(kStepLimit)) {
            std::cerr << "site fleet: no acknowledgement within the limit\n";
            return false;
        }
    }
    return true;
}

long SiteFleet::PublishAll()
{
    for (int a = 0; a < m_agents; ++a) {
        m_sessions[static_cast<std::size_t>(a)]->Publish(
            {AgentTopic(FleetSiteName(a)), BirthJson({1, "2.0", {"10.0.0.1"}, 10, kStamp}), 1,
             true});
    }
    long published = 0;
    for (int d = 0; d < m_devices; ++d) {
        for (int a = 0; a < m_agents; ++a) {
            if (!PublishDevice(a, d, {})) {
                return -1;
            }
            ++published;
        }
        if (d % kFlushEvery == kFlushEvery - 1 && !FlushAll()) {
            return -1;
        }
    }
    return FlushAll() ? published : -1;
}

std::optional<std::chrono::steady_clock::time_point> SiteFleet::PublishChanged(int count,
                                                                               int version)
{
    const int perSite = std::max(1, (count + m_agents - 1) / m_agents);
    const int stride = std::max(1, m_devices / perSite);
    const std::string suffix = " v" + std::to_string(version);
    std::chrono::steady_clock::time_point last;
    for (int i = 0; i < count; ++i) {
        if (!PublishDevice(i % m_agents, (i / m_agents * stride) % m_devices, suffix)) {
            return std::nullopt;
        }
        last = std::chrono::steady_clock::now();
    }
    if (!FlushAll()) {
        return std::nullopt;
    }
    return last;
}

void SiteFleet::Disconnect()
{
    for (auto& session : m_sessions) {
        session->Disconnect();
    }
    m_sessions.clear();
}

} // namespace ostrell::bench
