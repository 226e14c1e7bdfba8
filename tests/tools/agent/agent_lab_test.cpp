// Two sites in the lab, each an agent on its own segment with a simulated
// fleet, a broker started here with certificates made by site-certs.sh, and
// a console session: what the console sees, a command's way to the right
// device, the broker's refusals, refused commands, and an agent's death.
#include "lab_support.h"
#include "site_lab.h"
#include "sites/paho_session.h"
#include "sites/site_command.h"
#include "sites/site_payloads.h"
#include "sites/site_topics.h"

#include <condition_variable>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace ostrell::sites {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

const std::string kBrokerUrl = kLabBrokerUrl;
constexpr int kAgentKeepAliveS = 4;

using Child = LabChild;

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
    std::map<std::string, Json> Latest()
    {
        std::map<std::string, Json> latest;
        for (const MqttMessage& message : Received()) {
            latest[message.topic] = Json::parse(message.payload, nullptr, false);
        }
        return latest;
    }

private:
    static inline int s_clients = 0;
    std::unique_ptr<PahoSession> m_session;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<MqttMessage> m_received;
};

std::size_t CountDevices(const std::map<std::string, Json>& latest, const std::string& site)
{
    std::size_t count = 0;
    for (const auto& [topic, json] : latest) {
        const auto read = ReadSiteTopic(topic);
        count += read && read->site == site && read->kind == TopicKind::Device &&
                 json.value("present", false);
    }
    return count;
}

class AgentLabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSTRELL_SKIP_UNLESS_IN_LAB();
        m_dir = UniqueTempPath("sites");
        std::filesystem::create_directories(m_dir);
        ASSERT_TRUE(MakeSiteCertificates(m_dir / "certs", {"north", "south"}, {"desk", "other"}));
        ASSERT_TRUE(MakeSiteCertificates(m_dir / "stranger", {"north"}, {}));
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

    void StartBroker()
    {
        const std::filesystem::path certs = m_dir / "certs";
        m_broker = StartLabBroker(m_dir, certs);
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
        return StartLabAgent(m_dir, m_dir / "certs", site, address, kAgentKeepAliveS, log);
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
                const std::string last = answers.back().value("state", "");
                const bool confirming = payload.find("\"confirm\"") != std::string::npos;
                return last == "refused" || last == "confirmed" || last == "not confirmed" ||
                       (last == "sent" && !confirming);
            },
            limit);
        return answers;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Child> m_broker;
    std::unique_ptr<DevSim> m_northSim;
    std::unique_ptr<DevSim> m_southSim;
    std::unique_ptr<Child> m_north;
    std::unique_ptr<Child> m_south;
};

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
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back()["state"], "refused");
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
    ASSERT_EQ(rogue.Connect(), "");
    rogue.Session().Subscribe(CommandTopic("south"));
    rogue.Session().Publish({DeviceTopic("south", "00:00:00:00:00:66"), "{}", 1, true});
    rogue.Session().Publish({AgentTopic("south"), WillJson(99), 1, true});
    Command(*console, "south", R"({"id":"s1","verb":"search"})");
    std::this_thread::sleep_for(1s);
    for (const MqttMessage& m : console->Received()) {
        EXPECT_EQ(m.topic.find("00:00:00:00:00:66"), std::string::npos);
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
    m_north->Signal(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_TRUE(console->WaitFor(
        [](const std::vector<MqttMessage>& received) {
            return !received.empty() && received.back().topic == AgentTopic("north") &&
                   received.back().payload.find("offline") != std::string::npos;
        },
        std::chrono::milliseconds(kAgentKeepAliveS * 1500 + 1000)));
    const auto latest = console->Latest();
    EXPECT_EQ(latest.at(AgentTopic("north")), (Json{{"state", "offline"}, {"bd_seq", 1}}));
    EXPECT_LE(std::chrono::steady_clock::now() - killed,
              std::chrono::milliseconds(kAgentKeepAliveS * 1500 + 1000));
    EXPECT_EQ(CountDevices(latest, "north"), 3u);
    EXPECT_EQ(latest.at(AgentTopic("south"))["state"], "online");
}

} // namespace
} // namespace ostrell::sites
