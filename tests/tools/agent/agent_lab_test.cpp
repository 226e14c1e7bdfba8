// Two sites in the lab, each an agent on its own segment with a simulated
// fleet, a broker and console sessions: what the console sees, a command's
// way to the right device, a batch, the broker's refusals, refused commands,
// an agent's death, and a second agent with the same certificate.
#include "discovery/default_credentials.h"
#include "site_lab.h"

namespace ostrell::sites {
namespace {

using namespace test;
using AgentLabTest = SiteLabTest;

std::vector<std::string> States(const std::vector<Json>& answers)
{
    std::vector<std::string> states;
    for (const Json& answer : answers) {
        states.push_back(answer.value("state", ""));
    }
    return states;
}

TEST_F(AgentLabTest, ConsoleSeesEverySiteAndACommandReachesTheRightDevice)
{
    auto console = Console();
    const std::string mac = WaitForFleet(*console);
    ASSERT_FALSE(mac.empty());
    const auto latest = console->Latest();
    for (const char* site : {"north", "south"}) {
        const Json& birth = latest.at(AgentTopic(site));
        EXPECT_EQ(birth["state"], "online") << site;
        EXPECT_EQ(birth["bd_seq"], 1) << site;
    }
    // Retained: a console that comes later sees the same at once.
    auto late = Console("other");
    // Messages delivered because of a new subscription carry the retained flag; live ones normally
    // have it cleared. So 5 flagged device messages, 3 from north and 2 from south, show that the
    // broker had them stored.
    EXPECT_TRUE(late->WaitFor(
        [](const std::vector<MqttMessage>& received) {
            std::size_t devices = 0;
            for (const MqttMessage& m : received) {
                devices += m.retained && m.topic.find("/device/") != std::string::npos;
            }
            return devices == 5;
        },
        5s));

    const auto answers = Command(*console, "north",
                                 R"({"id":"r1","verb":"reboot","mac":")" + mac +
                                     R"(","password":"pw","confirm":10})");
    EXPECT_EQ(States(answers), (std::vector<std::string>{"accepted", "sent", "confirmed"}));
    const auto reboots = m_northSim->WaitForReceived("reboot", 1);
    ASSERT_EQ(reboots.size(), 1u);
    EXPECT_EQ(reboots[0].targetMac, mac);
    EXPECT_TRUE(m_southSim->Received("reboot").empty());

    // The same id again is refused and sends nothing.
    const auto again =
        Command(*console, "north", R"({"id":"r1","verb":"reboot","mac":")" + mac + R"("})");
    // The repeat leaves out "confirm", so Command() would also end at "sent" if the agent took it,
    // and the check below would fail without a long wait.
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back()["state"], "refused");
    // Absence can only be checked after a pause: a datagram sent by mistake gets half a second to
    // reach the record.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(m_northSim->Received("reboot").size(), 1u);
}

TEST_F(AgentLabTest, BadCommandsAreRefusedWithTheirReasonAndTouchNothing)
{
    auto console = Console();
    const std::string mac = WaitForFleet(*console);
    ASSERT_FALSE(mac.empty());
    struct Case
    {
        std::string payload;
        std::optional<std::uint32_t> expiryS;
        std::string reason;
    };
    // Each payload has a new id, so a refusal cannot come from a repeated one. The fourth is over
    // 5000 bytes long, the fifth is sent without an expiry, and the sixth has 300 where an address
    // byte ends at 255.
    const Case cases[] = {
        {R"({"id":"b1","verb":"reboot","mac":")" + mac + R"(","extra":1})", 60, "unknown field"},
        {R"({"id":"b2","verb":"reboot","mac":5})", 60, "must be a string"},
        {R"({"id":"b3","verb":"format","mac":")" + mac + R"("})", 60, "unknown verb"},
        {R"({"id":"b4","verb":"reset","mac":")" + mac + R"(","pad":")" + std::string(5000, 'x') +
             R"("})",
         60, "larger than"},
        {R"({"id":"b5","verb":"reset","mac":")" + mac + R"("})", std::nullopt, "no message expiry"},
        {R"({"id":"b6","verb":"set","mac":")" + mac + R"(","settings":{"ip":"198.18.1.300"}})", 60,
         "not a valid IPv4"},
        {R"({"id":"b7","verb":"reset","mac":"00:00:00:00:00:99"})", 60, "no device with MAC"},
    };
    for (const Case& c : cases) {
        const auto answers = Command(*console, "north", c.payload, c.expiryS);
        ASSERT_FALSE(answers.empty()) << c.payload.substr(0, 80);
        EXPECT_EQ(answers.back()["state"], "refused") << c.payload.substr(0, 80);
        EXPECT_NE(answers.back().value("reason", "").find(c.reason), std::string::npos)
            << answers.back().dump();
    }
    std::this_thread::sleep_for(500ms);
    for (const char* kind : {"reboot", "factory-reset", "set-network"}) {
        EXPECT_TRUE(m_northSim->Received(kind).empty()) << kind;
    }
}

TEST_F(AgentLabTest, TheBrokerRefusesWhatACertificateMayNotDo)
{
    auto console = Console();
    ASSERT_FALSE(WaitForFleet(*console).empty());
    const std::filesystem::path certs = m_dir / "certs";

    // North's agent certificate writing under south, and reading south's commands.
    Client rogue(certs, "agent-north");
    // Connecting must succeed, since this certificate comes from the broker's own CA; only the
    // topics are forbidden. The results of the next three calls are not judged: what the console
    // and this client receive decides.
    ASSERT_EQ(rogue.Connect(), "");
    rogue.Session().Subscribe(CommandTopic("south"));
    rogue.Session().Publish({DeviceTopic("south", "00:00:00:00:00:66"), "{}", 1, true});
    rogue.Session().Publish({AgentTopic("south"), WillJson(99), 1, true});
    // A real command for south gives the rogue something to read. Without it, an empty inbox would
    // prove nothing.
    Command(*console, "south", R"({"id":"s1","verb":"search"})");
    std::this_thread::sleep_for(1s);
    for (const MqttMessage& m : console->Received()) {
        EXPECT_EQ(m.topic.find("00:00:00:00:00:66"), std::string::npos);
        // "offline" does not contain "online", so this substring check tells the two states apart.
        if (m.topic == AgentTopic("south")) {
            EXPECT_NE(m.payload.find("online"), std::string::npos) << m.payload;
        }
    }
    for (const MqttMessage& m : rogue.Received()) {
        ADD_FAILURE() << "north's certificate read " << m.topic;
    }

    struct Refusal
    {
        std::string what;
        std::string url;
        std::string name;
        std::string ca;
    };
    // The broker has already served the console, so a failed connection does not mean a missing
    // broker. In the second case the client trusts only the other CA and so does not accept the
    // broker's certificate. In the third it accepts the broker, which leaves the refusal to the
    // broker. The last has a valid certificate and lacks only TLS.
    const Refusal refusals[] = {
        {"no certificate", kBrokerUrl, "", "ca.crt"},
        {"another CA's certificate", kBrokerUrl, "../stranger/agent-north", "../stranger/ca.crt"},
        {"a client certificate of another CA, our CA trusted", kBrokerUrl,
         "../stranger/agent-north", "ca.crt"},
        {"plain TCP", "mqtt://127.0.0.1:8883", "console-desk", "ca.crt"},
    };
    for (const Refusal& r : refusals) {
        Client client(certs, r.name, r.url, r.ca);
        EXPECT_NE(client.Connect(), "") << r.what;
    }
}

TEST_F(AgentLabTest, AKilledAgentsSiteGoesOfflineByItsWillAndKeepsItsDevices)
{
    auto console = Console();
    ASSERT_FALSE(WaitForFleet(*console).empty());
    // SIGKILL gives the agent no chance to disconnect properly, so the broker publishes the will
    // it was given at connect.
    m_north->Signal(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    // An MQTT broker gives up a silent client after one and a half keep-alive times, here 6 s; 1 s
    // is added to that. A closed socket can show the death sooner, so this is an upper limit.
    EXPECT_TRUE(console->WaitFor(
        [](const std::vector<MqttMessage>& received) {
            return !received.empty() && received.back().topic == AgentTopic("north") &&
                   received.back().payload.find("offline") != std::string::npos;
        },
        std::chrono::milliseconds(kAgentKeepAliveS * 1500 + 1000)));
    const auto latest = console->Latest();
    // The whole object is compared, so an extra field would fail. bd_seq is the same 1 as in the
    // birth, which ties the will to that session.
    EXPECT_EQ(latest.at(AgentTopic("north")), (Json{{"state", "offline"}, {"bd_seq", 1}}));
    EXPECT_LE(std::chrono::steady_clock::now() - killed,
              std::chrono::milliseconds(kAgentKeepAliveS * 1500 + 1000));
    // The will replaces only the agent's own topic; the device messages received before still say
    // present.
    EXPECT_EQ(CountDevices(latest, "north"), 3u);
    EXPECT_EQ(latest.at(AgentTopic("south"))["state"], "online");
}

TEST_F(AgentLabTest, ABatchThroughAnAgentGivesEachListedDeviceItsAddress)
{
    auto console = Console();
    ASSERT_FALSE(WaitForFleet(*console).empty());
    const std::vector<std::string> macs = SiteMacs(*console, "north");
    ASSERT_EQ(macs.size(), 3u);
    const auto answers =
        Command(*console, "north",
                R"({"id":"batch1","verb":"batch","mac":[")" + macs[2] + R"(",")" + macs[0] +
                    R"("],"settings":{"begin":"198.18.1.60","gateway":"198.18.1.1"},"password":")" +
                    kDefaultPassword + R"(","confirm":10})");
    std::vector<std::pair<std::string, std::string>> seen;
    for (const Json& answer : answers) {
        seen.emplace_back(answer.value("state", ""), answer.value("mac", ""));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"accepted", ""},
                        {"sent", macs[2]},
                        {"sent", macs[0]},
                        {"confirmed", macs[2]},
                        {"confirmed", macs[0]},
                        {"confirmed", ""},
                    }));
    const auto sets = m_northSim->Received("set-network");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].targetMac, macs[2]);
    EXPECT_EQ(sets[1].targetMac, macs[0]);
    EXPECT_TRUE(m_southSim->Received("set-network").empty());
    // The agent's watch publishes the new addresses.
    EXPECT_TRUE(console->WaitFor(
        [&](const std::vector<MqttMessage>& received) {
            std::map<std::string, std::string> ips;
            for (const MqttMessage& m : received) {
                if (m.topic == DeviceTopic("north", macs[2]) ||
                    m.topic == DeviceTopic("north", macs[0])) {
                    ips[m.topic] = Json::parse(m.payload).value("ip", "");
                }
            }
            return ips[DeviceTopic("north", macs[2])] == "198.18.1.60" &&
                   ips[DeviceTopic("north", macs[0])] == "198.18.1.61";
        },
        10s));
}

TEST_F(AgentLabTest, ASecondAgentWithTheSameCertificateMakesTheFirstExit)
{
    auto console = Console();
    ASSERT_FALSE(WaitForFleet(*console).empty());
    const Json firstBirth = console->Latest().at(AgentTopic("north"));
    auto second = StartAgent("north", LabEnv::AAddress(), "agent-north-second.log");
    const std::optional<int> exit = m_north->WaitExit(15s);
    ASSERT_TRUE(exit) << m_north->Output();
    EXPECT_EQ(*exit, 3);
    EXPECT_NE(m_north->Output().find("another agent connected with this site's client id and "
                                     "took its place; this one stops"),
              std::string::npos)
        << m_north->Output();

    // The second one keeps the site: online with its own birth, and no more
    // births once the first is gone (no flapping).
    std::this_thread::sleep_for(1s);
    const auto births = [&] {
        std::size_t count = 0;
        for (const MqttMessage& m : console->Received()) {
            count += m.topic == AgentTopic("north");
        }
        return count;
    };
    const std::size_t settled = births();
    std::this_thread::sleep_for(std::chrono::seconds(2 * kAgentKeepAliveS));
    EXPECT_EQ(births(), settled);
    EXPECT_FALSE(second->WaitExit(0ms)) << second->Output();
    const Json birth = console->Latest().at(AgentTopic("north"));
    EXPECT_EQ(birth["state"], "online");
    EXPECT_NE(birth["started"], firstBirth["started"]);
    const auto answers = Command(*console, "north", R"({"id":"after","verb":"search"})");
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back()["state"], "sent");
}

} // namespace
} // namespace ostrell::sites
