// Many agents' retained state through one broker: AGENTS simulated agents
// (each with its own certificate, client id and will) publish their birth
// and DEVICES device states, retained, QoS 1, as an agent does after it
// connects; then a console session subscribes and counts the retained state
// handed to it. Prints the time of each step; bench/site_broker.sh reads
// the broker's memory around it. Every step has a time limit.
//
//   site_publisher_bench CERT_DIR BROKER_URL AGENTS DEVICES
#include "device_export/device_record.h"
#include "device_fixtures.h"
#include "sites/paho_session.h"
#include "sites/site_payloads.h"
#include "sites/site_topics.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ostrell;
using namespace ostrell::sites;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kStepLimit = std::chrono::seconds(120);

std::string SiteName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "bench%03d", index);
    return name;
}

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

long Ms(Clock::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

SessionSettings Settings(const std::filesystem::path& certs, const BrokerUrl& broker,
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: site_publisher_bench CERT_DIR BROKER_URL AGENTS DEVICES\n";
        return 2;
    }
    const std::filesystem::path certs = argv[1];
    const auto url = ReadBrokerUrl(argv[2], false);
    if (!std::holds_alternative<BrokerUrl>(url)) {
        std::cerr << "site_publisher_bench: bad broker URL\n";
        return 2;
    }
    const BrokerUrl broker = std::get<BrokerUrl>(url);
    const int agents = std::stoi(argv[3]);
    const int devices = std::stoi(argv[4]);

    // The agents connect first, each on its own as a fleet of sites would.
    Clock::time_point start = Clock::now();
    std::vector<std::unique_ptr<PahoSession>> sessions;
    for (int a = 0; a < agents; ++a) {
        const std::string site = SiteName(a);
        SessionSettings settings =
            Settings(certs, broker, "agent-" + site, "ostrell-agent-" + site);
        settings.will = MqttMessage{AgentTopic(site), WillJson(1), 1, true};
        sessions.push_back(std::make_unique<PahoSession>(settings, SessionHandlers{}));
    }
    std::vector<std::string> errors(sessions.size());
    {
        std::vector<std::jthread> connecting;
        for (std::size_t a = 0; a < sessions.size(); ++a) {
            connecting.emplace_back([&, a] { errors[a] = sessions[a]->Connect(); });
        }
    }
    for (std::size_t a = 0; a < errors.size(); ++a) {
        if (!errors[a].empty()) {
            std::cerr << "site_publisher_bench: " << SiteName(static_cast<int>(a)) << ": "
                      << errors[a] << '\n';
            return 1;
        }
    }
    std::cout << agents << " agents connected in " << Ms(start) << " ms" << std::endl;

    // Each publishes like an agent after its connection: birth, then every
    // device's state; the agents take turns so that all of them are busy.
    start = Clock::now();
    const std::string stamp = "2027-01-03T12:00:00.000Z";
    for (int a = 0; a < agents; ++a) {
        const std::string site = SiteName(a);
        sessions[a]->Publish(
            {AgentTopic(site), BirthJson({1, "2.0", {"10.0.0.1"}, 10, stamp}), 1, true});
    }
    long published = 0;
    for (int d = 0; d < devices; ++d) {
        for (int a = 0; a < agents; ++a) {
            DeviceState state;
            state.record =
                MakeDeviceRecord(test::MakeDevice("camera-" + std::to_string(d), Ip(d), Mac(a, d)));
            state.firstSeen = stamp;
            state.lastSeen = stamp;
            const std::string site = SiteName(a);
            if (!sessions[a]->Publish(
                    {DeviceTopic(site, state.record.mac), DeviceStateJson(state), 1, true})) {
                std::cerr << "site_publisher_bench: " << site << ": a publish failed\n";
                return 1;
            }
            ++published;
        }
        // Acknowledged in steps, so the client holds a bounded backlog.
        if (d % 100 == 99) {
            for (auto& session : sessions) {
                if (!session->Flush(kStepLimit)) {
                    std::cerr << "site_publisher_bench: no acknowledgement within the limit\n";
                    return 1;
                }
            }
        }
    }
    for (auto& session : sessions) {
        if (!session->Flush(kStepLimit)) {
            std::cerr << "site_publisher_bench: no acknowledgement within the limit\n";
            return 1;
        }
    }
    const long publishMs = Ms(start);
    std::cout << published << " retained device states published and acknowledged in " << publishMs
              << " ms (" << (publishMs > 0 ? published * 1000 / publishMs : 0) << " a second)"
              << std::endl;
    // The script reads the broker's memory here.
    std::cout << "PUBLISHED" << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // A console comes: everything retained is handed to it.
    const long expected = static_cast<long>(agents) * (devices + 1);
    std::atomic<long> received{0};
    start = Clock::now();
    PahoSession console(Settings(certs, broker, "console-bench", "bench-console"),
                        {[&received](const MqttMessage& message) {
                             if (message.retained) {
                                 ++received;
                             }
                         },
                         {}});
    if (const std::string error = console.Connect(); !error.empty()) {
        std::cerr << "site_publisher_bench: console: " << error << '\n';
        return 1;
    }
    std::cout << "the console connected in " << Ms(start) << " ms" << std::endl;
    console.Subscribe("ostrell/v1/+/agent");
    console.Subscribe("ostrell/v1/+/device/+");
    const Clock::time_point end = start + kStepLimit;
    long last = -1;
    Clock::time_point lastChange = Clock::now();
    while (received < expected && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Nothing more for 5 s: the broker has handed over all it will.
        if (received != last) {
            last = received;
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange > std::chrono::seconds(5)) {
            break;
        }
    }
    std::cout << "a console received " << received << " of " << expected << " retained messages in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     (received == expected ? Clock::now() : lastChange) - start)
                     .count()
              << " ms" << std::endl;
    std::cout << "RESYNCED" << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    console.Disconnect();
    for (auto& session : sessions) {
        session->Disconnect();
    }
    return received == expected ? 0 : 1;
}
