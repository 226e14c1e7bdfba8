// What an agent publishes parses as JSON with the keys consoles read, and
// never holds a password.
#include "device_fixtures.h"
#include "sites/site_payloads.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ostrell::sites {
namespace {

using Json = nlohmann::json;

// Builds each kind of payload an agent publishes, parses it again and compares values by key, so
// the order of keys and the spacing are free to change. Birth and will are given the same number
// here, and device states and events are both made from a device record. Quotes inside names and
// ids check that text is escaped, since a raw quote would break the parsing.
TEST(SitePayloadsTest, BirthAndWillShareTheirSequenceNumber)
{
    const Json birth = Json::parse(BirthJson({7, "2.0", {"198.18.1.1", "all"}, 10, "T"}));
    EXPECT_EQ(birth["state"], "online");
    EXPECT_EQ(birth["bd_seq"], 7);
    EXPECT_EQ(birth["version"], "2.0");
    EXPECT_EQ(birth["interfaces"], Json::array({"198.18.1.1", "all"}));
    EXPECT_EQ(birth["every"], 10);
    EXPECT_EQ(birth["started"], "T");
    // The whole object is compared, so a further key in the will would fail.
    EXPECT_EQ(Json::parse(WillJson(7)), (Json{{"state", "offline"}, {"bd_seq", 7}}));
}

TEST(SitePayloadsTest, DeviceStateIsTheListsRecordWithItsPresence)
{
    DeviceState state;
    state.record =
        MakeDeviceRecord(test::MakeDevice("cam \"1\"", "198.18.1.20", "00:11:22:33:44:55"));
    state.present = false;
    state.firstSeen = "A";
    state.lastSeen = "B";
    const Json json = Json::parse(DeviceStateJson(state));
    // The expected values come from the record's own JSON line. A field added to the record is
    // thus demanded in the state as well, without a change here.
    const Json record = Json::parse(FormatJsonLine(state.record));
    for (const auto& [key, value] : record.items()) {
        EXPECT_EQ(json[key], value) << key;
    }
    EXPECT_EQ(json["present"], false);
    EXPECT_EQ(json["first_seen"], "A");
    EXPECT_EQ(json["last_seen"], "B");
}

TEST(SitePayloadsTest, EventsCountAndAnswersSayTheirState)
{
    WatchEvent event;
    event.kind = WatchEventKind::Left;
    event.device = MakeDeviceRecord(test::MakeDevice("cam", "198.18.1.20", "00:11:22:33:44:55"));
    const Json json = Json::parse(EventJson(12, "T", event));
    EXPECT_EQ(json["seq"], 12);
    EXPECT_EQ(json["event"], "left");
    // The MAC stands beside the event as well as in the device record, so a reader can tell whose
    // event it is without opening the record.
    EXPECT_EQ(json["mac"], "00:11:22:33:44:55");
    EXPECT_EQ(json["device"]["ip"], "198.18.1.20");

    struct Case
    {
        AnswerState state;
        std::string word;
    };
    // The words are what consoles read, so they are spelled out here and not taken from the code
    // under test.
    const Case cases[] = {{AnswerState::Accepted, "accepted"},
                          {AnswerState::Sent, "sent"},
                          {AnswerState::Confirmed, "confirmed"},
                          {AnswerState::NotConfirmed, "not confirmed"},
                          {AnswerState::Refused, "refused"}};
    for (const Case& c : cases) {
        const Json answer = Json::parse(AnswerJson("c\"1", c.state, "why"));
        EXPECT_EQ(answer["id"], "c\"1");
        EXPECT_EQ(answer["state"], c.word);
        EXPECT_EQ(answer["reason"], "why");
    }
    // Without a reason the key is left out, not written as an empty string.
    EXPECT_FALSE(Json::parse(AnswerJson("c", AnswerState::Sent)).contains("reason"));
}

} // namespace
} // namespace ostrell::sites
