// Site and console names are one topic level; topics read back only in the
// five forms; a plain broker URL goes only to a loopback address.
#include "sites/broker_url.h"
#include "sites/site_topics.h"

#include <gtest/gtest.h>

namespace ostrell::sites {
namespace {

// Tests the three kinds of text that lead to a site's messages: the names that become topic
// levels, the topics built from them, and the URL of the broker. Names and URLs are checked by
// tables of accepted and refused input. Topics are built and read back, and then a list of near
// misses must be turned away.
TEST(SiteNameTest, RefusesWhatMqttGivesAMeaningTo)
{
    struct Case
    {
        std::string name;
        bool valid;
    };
    // The limit counts bytes, not characters: "仓库A" has three characters but takes seven bytes in
    // UTF-8. The name with a NUL is built with its length, because a plain literal would end at
    // the NUL and pass as "a". In the last case a UTF-8 lead byte is followed by a character that
    // cannot continue it.
    const Case cases[] = {
        {"north-depot", true},
        {"仓库A", true},
        {std::string(kMaxNameBytes, 'x'), true},
        {std::string(kMaxNameBytes + 1, 'x'), false},
        {"", false},
        {"a/b", false},
        {"a+", false},
        {"#", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"\xC3(", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!NameFault(c.name).has_value(), c.valid) << c.name;
    }
}

TEST(SiteTopicTest, BuildsAndReadsBackEveryForm)
{
    struct Case
    {
        std::string topic;
        TopicKind kind;
        std::string last;
    };
    const Case cases[] = {
        {AgentTopic("s1"), TopicKind::Agent, ""},
        {DeviceTopic("s1", "00:11:22:33:44:55"), TopicKind::Device, "00:11:22:33:44:55"},
        {EventsTopic("s1"), TopicKind::Events, ""},
        {CommandTopic("s1"), TopicKind::Command, ""},
        {ResponseTopic("s1", "desk"), TopicKind::Response, "desk"},
    };
    // The fixed texts pin the layout itself. Reading back alone would still succeed if building
    // and reading changed together, while agents and consoles already in use would no longer
    // understand each other.
    EXPECT_EQ(AgentTopic("s1"), "ostrell/v1/s1/agent");
    EXPECT_EQ(ResponseTopic("s1", "desk"), "ostrell/v1/s1/response/desk");
    for (const Case& c : cases) {
        const auto read = ReadSiteTopic(c.topic);
        ASSERT_TRUE(read) << c.topic;
        EXPECT_EQ(read->site, "s1");
        EXPECT_EQ(read->kind, c.kind) << c.topic;
        EXPECT_EQ(read->last, c.last) << c.topic;
    }
}

TEST(SiteTopicTest, IgnoresWhatItCannotPlace)
{
    // Among these are another version, a level missing or too many, an empty site and an empty
    // last level. Each must give no result at all rather than a partly filled one.
    for (const char* topic :
         {"ostrell/v2/s1/agent", "ostrell/v1/s1", "ostrell/v1/s1/agent/extra",
          "ostrell/v1/s1/device", "ostrell/v1/s1/device/a/b", "ostrell/v1//agent",
          "ostrell/v1/s1/other", "other/s1/agent", "ostrell/v1/s1/response/"}) {
        EXPECT_FALSE(ReadSiteTopic(topic)) << topic;
    }
}

TEST(BrokerUrlTest, ReadsTheFormsAndGuardsPlainText)
{
    struct Case
    {
        std::string url;
        bool allowPlaintext;
        std::string clientUri; // empty: refused
    };
    const Case cases[] = {
        {"mqtts://broker.example:8883", false, "ssl://broker.example:8883"},
        {"mqtts://198.18.1.1", false, "ssl://198.18.1.1:8883"},
        {"mqtts://[::1]:9000", false, "ssl://[::1]:9000"},
        {"mqtt://127.0.0.1:1883", false, "tcp://127.0.0.1:1883"},
        {"mqtt://localhost", false, "tcp://localhost:1883"},
        {"mqtt://198.18.1.1", false, ""},
        {"mqtt://198.18.1.1", true, "tcp://198.18.1.1:1883"},
        {"http://x", false, ""},
        {"mqtts://", false, ""},
        {"mqtts://host:0", false, ""},
        {"mqtts://host:65536", false, ""},
        {"mqtts://host:88a", false, ""},
        {"mqtts://ho st", false, ""},
        {"mqtts://::1", false, ""},
    };
    for (const Case& c : cases) {
        const auto read = ReadBrokerUrl(c.url, c.allowPlaintext);
        if (c.clientUri.empty()) {
            EXPECT_TRUE(std::holds_alternative<BrokerUrlError>(read)) << c.url;
        } else {
            // Asserted, not expected, because the next line would throw on an error.
            ASSERT_TRUE(std::holds_alternative<BrokerUrl>(read)) << c.url;
            EXPECT_EQ(std::get<BrokerUrl>(read).ClientUri(), c.clientUri);
        }
    }
}

} // namespace
} // namespace ostrell::sites
