// The agent's talk on the broker without one: births and states after every
// connection, events counted per connection, and the guards in front of the
// commands (response topic, reader, expiry, repeated id).
#include "device_fixtures.h"
#include "site_agent.h"
#include "sites/site_topics.h"
#include "takeover_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ostrell::agent {
namespace {

using Json = nlohmann::json;
using namespace sites;

// Drives a SiteAgent against a link that only records, then reads topics, retained flags and JSON
// payloads back in the order they were sent. One test follows a connection, two searches and a
// reconnect. The other two hand command messages straight to TakeCommand and compare its return
// value with the answer left on the link.
class RecordingLink final : public MqttLink
{
public:
    std::vector<MqttMessage> published;
    bool Publish(const MqttMessage& message) override
    {
        published.push_back(message);
        // Reports success for each message, so the tests here cover only the path where publishing
        // works.
        return true;
    }
};

DeviceRecord Record(const std::string& mac, const std::string& ip)
{
    return MakeDeviceRecord(test::MakeDevice("cam", ip, mac));
}

TEST(SiteAgentTest, RepublishesBirthAndEveryStateAfterAReconnect)
{
    RecordingLink link;
    SiteAgent agent("north", 1, link, [] { return std::string("T"); });
    agent.Connected({1, "2.0", {"198.18.1.1"}, 10, "S"});
    const std::vector<DeviceRecord> two = {Record("00:00:00:00:00:01", "198.18.1.20"),
                                           Record("00:00:00:00:00:02", "198.18.1.21")};
    // The first search has to list both devices: the shorter list after it then makes the second
    // one a known device that is absent, not one never seen.
    agent.SearchDone(two);
    agent.SearchDone({two.data(), 1}); // the second left
    // Drops what the first connection produced, so the indexes below count from the reconnect
    // alone.
    link.published.clear();

    agent.Connected({2, "2.0", {"198.18.1.1"}, 10, "S"});
    // One birth and two device states. The absent device is still republished, and no event from
    // the old connection is sent again.
    ASSERT_EQ(link.published.size(), 3u);
    EXPECT_EQ(link.published[0].topic, AgentTopic("north"));
    EXPECT_TRUE(link.published[0].retained);
    EXPECT_EQ(Json::parse(link.published[0].payload)["bd_seq"], 2);
    EXPECT_EQ(Json::parse(link.published[1].payload)["present"], true);
    EXPECT_EQ(link.published[2].topic, DeviceTopic("north", "00:00:00:00:00:02"));
    EXPECT_EQ(Json::parse(link.published[2].payload)["present"], false);

    // Events count from 1 again on the new connection.
    link.published.clear();
    agent.SearchDone(two);
    // The first device is unchanged and only the second returns, so two messages are expected in
    // all, with the event last.
    ASSERT_EQ(link.published.size(), 2u);
    EXPECT_EQ(link.published[1].topic, EventsTopic("north"));
    // A retained event would be delivered to later subscribers as if it had just happened.
    EXPECT_FALSE(link.published[1].retained);
    EXPECT_EQ(Json::parse(link.published[1].payload)["seq"], 1);
    EXPECT_EQ(Json::parse(link.published[1].payload)["event"], "joined");
}

TEST(SiteAgentTest, GuardsCommandsBeforeTheyRun)
{
    struct Case
    {
        std::string what;
        std::string responseTopic;
        std::optional<std::uint32_t> expiryS;
        std::string payload;
        bool accepted;
        std::string answer; // the one answer's state; empty: none at all
    };
    // Carries a password so that the search for "pw" in the answers has something to find if the
    // agent echoes the command.
    const std::string reboot = R"({"id":"c1","verb":"reboot","mac":"m","password":"pw"})";
    // Without a response topic of this site there is nowhere to answer, so those two cases expect
    // silence. The later ones have a valid topic and are told "refused". An expiry of 60 passes
    // where 7200 does not.
    const Case cases[] = {
        {"fine", ResponseTopic("north", "desk"), 60, reboot, true, "accepted"},
        {"no response topic", "", 60, reboot, false, ""},
        {"another site's response topic", ResponseTopic("south", "desk"), 60, reboot, false, ""},
        {"no expiry", ResponseTopic("north", "desk"), std::nullopt, reboot, false, "refused"},
        {"expiry too long", ResponseTopic("north", "desk"), 7200, reboot, false, "refused"},
        {"unreadable", ResponseTopic("north", "desk"), 60, "{", false, "refused"},
    };
    for (const Case& c : cases) {
        // Link and agent are new for each case because the readable payloads all use id "c1"; a
        // shared agent would refuse the later ones as repeats.
        RecordingLink link;
        SiteAgent agent("north", 1, link, [] { return std::string("T"); });
        MqttMessage message{CommandTopic("north"), c.payload, 1,        false,
                            c.responseTopic,       "corr",    c.expiryS};
        const auto accepted = agent.TakeCommand(message, Clock::now());
        EXPECT_EQ(accepted.has_value(), c.accepted) << c.what;
        if (c.answer.empty()) {
            EXPECT_TRUE(link.published.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(link.published.size(), 1u) << c.what;
        EXPECT_EQ(link.published[0].topic, c.responseTopic);
        // The correlation data must come back unchanged, since the sender uses it to match an
        // answer to its command.
        EXPECT_EQ(link.published[0].correlationData, "corr");
        EXPECT_EQ(Json::parse(link.published[0].payload)["state"], c.answer) << c.what;
        EXPECT_EQ(link.published[0].payload.find("pw"), std::string::npos);
    }
}

TEST(SiteAgentTest, ARepeatedIdIsRefused)
{
    RecordingLink link;
    SiteAgent agent("north", 1, link, [] { return std::string("T"); });
    const MqttMessage message{CommandTopic("north"),
                              R"({"id":"c1","verb":"reboot","mac":"m"})",
                              1,
                              false,
                              ResponseTopic("north", "desk"),
                              "corr",
                              60};
    // Accepted although the payload has no password. This call also publishes an answer, which is
    // why the refusal is read from index 1.
    EXPECT_TRUE(agent.TakeCommand(message, Clock::now()));
    EXPECT_FALSE(agent.TakeCommand(message, Clock::now()));
    ASSERT_EQ(link.published.size(), 2u);
    const Json second = Json::parse(link.published[1].payload);
    EXPECT_EQ(second["state"], "refused");
    EXPECT_EQ(second["reason"], "a command with this id was already taken");
}

TEST(SiteAgentTest, AnotherAgentShowsByAnOnlineBirthThatIsNotItsOwn)
{
    RecordingLink link;
    SiteAgent agent("north", 1, link, [] { return std::string("T"); });
    agent.Connected({3, "2.0", {"198.18.1.1"}, 10, "2027-01-03T12:00:00.001Z"});
    const std::string own = agent.LastBirth();
    EXPECT_EQ(own, link.published[0].payload);
    struct Case
    {
        std::string what;
        std::string payload;
        bool another;
    };
    const Case cases[] = {
        {"its own birth", own, false},
        {"its will", WillJson(3), false},
        {"another start", BirthJson({3, "2.0", {"198.18.1.1"}, 10, "2027-01-03T12:00:00.002Z"}),
         true},
        {"another connection count",
         BirthJson({1, "2.0", {"198.18.1.1"}, 10, "2027-01-03T12:00:00.001Z"}), true},
        {"not JSON", "online", false},
        {"cleared", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAnotherAgentsBirth(c.payload, own), c.another) << c.what;
    }
}

} // namespace
} // namespace ostrell::agent
