// The sites lab shared by the agent's lab tests: a broker started by the
// test with certificates made by site-certs.sh, two sites (north on segment
// A, south on segment B) each with a simulated fleet and an agent, console
// sessions, and the programs in the background.
#pragma once

#include "lab_support.h"
#include "site_lab_support.h"
#include "sites/site_command.h"
#include "sites/site_payloads.h"
#include "sites/site_topics.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

namespace ostrell::sites::test {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Consoles reach the broker on one loopback address, north's agent on
// another, so that a firewall rule can cut the agent's link alone.
inline const std::string kBrokerUrl = "mqtts://127.0.0.1:8883";
inline const std::string kNorthLinkAddress = "127.0.0.2";
constexpr int kAgentKeepAliveS = 4;

using site_lab::Child;
using site_lab::Client;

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
        site_lab::WriteBrokerConfig(m_dir / "mosquitto.conf", certs,
                                    {"127.0.0.1", kNorthLinkAddress});
        m_broker =
            std::make_unique<Child>(std::vector<std::string>{"/usr/sbin/mosquitto", "-c",
                                                             (m_dir / "mosquitto.conf").string()},
                                    m_dir / log);
        ASSERT_TRUE(m_broker->Started());
        const std::string error = site_lab::WaitForBroker(certs, "desk");
        ASSERT_EQ(error, "") << "the broker did not start: " << m_broker->Output();
    }

    std::unique_ptr<Child> StartAgent(const std::string& site, const std::string& address,
                                      const std::string& log = {})
    {
        site_lab::AgentStart start{site, address};
        start.broker = site == "north" ? kNorthLinkAddress : "127.0.0.1";
        start.keepAliveS = kAgentKeepAliveS;
        start.log = log;
        return site_lab::StartAgent(m_dir, start);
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
