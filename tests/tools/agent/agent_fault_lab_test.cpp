// The sites lab through faults: the broker killed and brought back while
// the agents watch, and north's link to the broker cut for a minute while a
// reset is sent to it and one of its devices changes.
#include "discovery/default_credentials.h"
#include "site_lab.h"
#include "sites/command_guard.h"

namespace ostrell::sites {
namespace {

using namespace test;

// Each device's IP, by topic, as a console holds the site's retained state.
std::map<std::string, std::string> DeviceIps(const std::map<std::string, Json>& latest)
{
    std::map<std::string, std::string> ips;
    for (const auto& [topic, json] : latest) {
        const auto read = ReadSiteTopic(topic);
        if (read && read->kind == TopicKind::Device && json.value("present", false)) {
            ips[topic] = json.value("ip", "");
        }
    }
    return ips;
}

class AgentFaultLabTest : public SiteLabTest
{
protected:
    // A change made on segment A by the command-line tool, as a technician
    // on site would make it (the agents do not search while they are cut
    // off, so the tool has the segment to itself).
    void ChangeIpLocally(const std::string& mac, const std::string& ip)
    {
        const std::filesystem::path password = m_dir / "device-password";
        std::ofstream(password) << kDefaultPassword << '\n';
        ASSERT_EQ(RunCommand({LabEnv::BinDir() + "/ostrell-cli", "set", "--mac", mac, "--ip", ip,
                              "--interface", LabEnv::AAddress(), "--password-file",
                              password.string(), "--wait", "1000"}),
                  0);
    }
};

TEST_F(AgentFaultLabTest, AfterTheBrokerComesBackTheRetainedStateEqualsTheTruthWithin10s)
{
    std::map<std::string, std::string> truth;
    {
        auto console = Console();
        const std::string mac = WaitForFleet(*console);
        ASSERT_FALSE(mac.empty());
        truth = DeviceIps(console->Latest());
        ASSERT_EQ(truth.size(), 5u);
        m_broker->Signal(SIGKILL);
        ASSERT_TRUE(m_broker->WaitExit(5s));
        // While the broker is away a device changes: its retained state is
        // old (or, without persistence, gone) until the agent tells again.
        std::this_thread::sleep_for(500ms);
        ChangeIpLocally(mac, "198.18.1.78");
        truth[DeviceTopic("north", mac)] = "198.18.1.78";
        std::this_thread::sleep_for(2s);
    }
    StartBroker("broker-again.log");
    const auto back = std::chrono::steady_clock::now();
    auto console = Console();
    const bool equal = console->WaitFor(
        [&](const std::vector<MqttMessage>& received) {
            const auto latest = Client::LatestOf(received);
            return DeviceIps(latest) == truth && latest.contains(AgentTopic("north")) &&
                   latest.at(AgentTopic("north")).value("state", "") == "online" &&
                   latest.contains(AgentTopic("south")) &&
                   latest.at(AgentTopic("south")).value("state", "") == "online";
        },
        10s);
    const auto took = std::chrono::steady_clock::now() - back;
    EXPECT_TRUE(equal) << "north: " << m_north->Output() << "\nsouth: " << m_south->Output();
    std::cout << "retained state equal to the truth "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms after the broker's return\n";
}

TEST_F(AgentFaultLabTest, AResetSentWhileTheLinkIsCutNeverRunsAndAChangeShowsAfterItHeals)
{
    auto console = Console();
    const std::string mac = WaitForFleet(*console);
    ASSERT_FALSE(mac.empty());
    std::vector<std::string> macs = SiteMacs(*console, "north");
    const auto other = std::ranges::find_if(macs, [&](const std::string& m) { return m != mac; });
    ASSERT_NE(other, macs.end());
    const std::string changed = *other;

    // Everything between north's agent and the broker is dropped, both ways.
    const std::filesystem::path rules = m_dir / "cut.nft";
    std::ofstream(rules) << "table inet ostrell_agent_cut {\n"
                         << "  chain output {\n"
                         << "    type filter hook output priority 0; policy accept;\n"
                         << "    ip daddr " << kNorthLinkAddress << " tcp dport 8883 drop\n"
                         << "    ip saddr " << kNorthLinkAddress << " tcp sport 8883 drop\n"
                         << "  }\n"
                         << "}\n";
    auto cut = std::make_optional<ScopedLabChange>(
        std::vector<std::string>{"nft", "-f", rules.string()},
        std::vector<std::string>{"nft", "delete", "table", "inet", "ostrell_agent_cut"});
    ASSERT_TRUE(cut->Applied());
    const auto cutAt = std::chrono::steady_clock::now();

    // The broker still takes north for connected: the reset goes to it.
    std::this_thread::sleep_for(1s);
    MqttMessage reset{CommandTopic("north"),
                      R"({"id":"cut-reset","verb":"reset","mac":")" + mac + R"(","password":")" +
                          kDefaultPassword + R"("})",
                      1, false};
    reset.responseTopic = ResponseTopic("north", "desk");
    reset.correlationData = "cut-reset";
    reset.expiryS = kDefaultExpiryS;
    ASSERT_TRUE(console->Session().Publish(reset));

    // The broker gives north up by its keep-alive: offline by its will.
    EXPECT_TRUE(console->WaitFor(
        [](const std::vector<MqttMessage>& received) {
            return std::ranges::any_of(received, [](const MqttMessage& m) {
                return m.topic == AgentTopic("north") &&
                       m.payload.find("offline") != std::string::npos;
            });
        },
        std::chrono::milliseconds(kAgentKeepAliveS * 1500 + 2000)));

    std::this_thread::sleep_for(cutAt + 15s - std::chrono::steady_clock::now());
    ChangeIpLocally(changed, "198.18.1.79");
    std::this_thread::sleep_for(cutAt + 60s - std::chrono::steady_clock::now());
    cut.reset();
    const auto healed = std::chrono::steady_clock::now();

    const bool shown = console->WaitFor(
        [&](const std::vector<MqttMessage>& received) {
            const auto latest = Client::LatestOf(received);
            return DeviceIps(latest)[DeviceTopic("north", changed)] == "198.18.1.79" &&
                   latest.at(AgentTopic("north")).value("state", "") == "online";
        },
        45s);
    const auto took = std::chrono::steady_clock::now() - healed;
    EXPECT_TRUE(shown) << m_north->Output();
    std::cout << "the change showed "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms after the link healed\n";

    // Time for a late delivery to do harm: none comes.
    std::this_thread::sleep_for(5s);
    EXPECT_TRUE(m_northSim->Received("factory-reset").empty());
    for (const MqttMessage& m : console->Received()) {
        EXPECT_NE(m.correlationData, "cut-reset") << m.payload;
    }
}

} // namespace
} // namespace ostrell::sites
