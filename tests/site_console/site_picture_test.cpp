// The picture of the sites: online and offline by birth and will with their
// bd_seq, devices kept and counted, and nothing believed that comes from
// outside a site's own topics.
#include "device_fixtures.h"
#include "site_console/site_picture.h"
#include "sites/site_topics.h"

#include <gtest/gtest.h>

namespace ostrell::site_console {
namespace {

using namespace sites;

MqttMessage Birth(const std::string& site, std::uint64_t bdSeq, const std::string& version = "2.0")
{
    return {AgentTopic(site), BirthJson({bdSeq, version, {"198.18.1.1"}, 10, "S", "C"}), 1, true};
}

MqttMessage Will(const std::string& site, std::uint64_t bdSeq)
{
    return {AgentTopic(site), WillJson(bdSeq), 1, true};
}

MqttMessage State(const std::string& site, const std::string& ip, const std::string& mac,
                  bool present = true, const std::string& topicMac = {})
{
    DeviceState state{MakeDeviceRecord(test::MakeDevice("cam", ip, mac)), present, "F", "L"};
    return {DeviceTopic(site, topicMac.empty() ? mac : topicMac), DeviceStateJson(state), 1, true};
}

TEST(SitePictureTest, ALateWillNeverMarksANewerAgentOffline)
{
    struct Case
    {
        std::string what;
        std::vector<MqttMessage> messages;
        bool online;
        std::uint64_t bdSeq;
    };
    const Case cases[] = {
        {"birth", {Birth("n", 1)}, true, 1},
        {"its will", {Birth("n", 1), Will("n", 1)}, false, 1},
        {"a will before any birth", {Will("n", 3)}, false, 3},
        {"the old will after a reconnect", {Birth("n", 1), Birth("n", 2), Will("n", 1)}, true, 2},
        {"the new will after a reconnect", {Birth("n", 1), Birth("n", 2), Will("n", 2)}, false, 2},
        {"a restarted agent counts again", {Birth("n", 5), Will("n", 5), Birth("n", 1)}, true, 1},
    };
    for (const Case& c : cases) {
        SitePicture picture("desk");
        for (const MqttMessage& message : c.messages) {
            EXPECT_EQ(picture.Take(message).kind, Taken::Kind::Agent) << c.what;
        }
        const SiteView* site = picture.Find("n");
        ASSERT_NE(site, nullptr) << c.what;
        EXPECT_EQ(site->online, c.online) << c.what;
        EXPECT_EQ(site->bdSeq, c.bdSeq) << c.what;
    }
}

TEST(SitePictureTest, KeepsEachSitesDevicesThroughAnOutage)
{
    SitePicture picture("desk");
    picture.Take(Birth("north", 1, "2.1"));
    picture.Take(State("north", "198.18.1.20", "00:00:00:00:00:01"));
    picture.Take(State("north", "198.18.1.21", "00:00:00:00:00:02"));
    picture.Take(State("north", "198.18.1.22", "00:00:00:00:00:03", false));
    picture.Take(State("south", "198.18.2.20", "00:00:00:00:00:04"));
    picture.Take(Will("north", 1));

    const SiteView& north = *picture.Find("north");
    EXPECT_FALSE(north.online);
    EXPECT_EQ(north.birth.version, "2.1");
    EXPECT_EQ(north.LastBirth(), "C");
    EXPECT_EQ(north.Present(), 2u);
    EXPECT_EQ(north.Absent(), 1u);
    // Known by a device only: no agent has spoken for it.
    EXPECT_FALSE(picture.Find("south")->heardAgent);

    // A device that comes back replaces its state.
    picture.Take(State("north", "198.18.1.30", "00:00:00:00:00:03"));
    EXPECT_EQ(picture.Find("north")->Present(), 3u);
    EXPECT_EQ(picture.Find("north")->devices.at("00:00:00:00:00:03").state.record.ip,
              "198.18.1.30");

    std::vector<std::string> listed;
    for (const SiteDevice& device : picture.PresentDevices()) {
        listed.push_back(device.site + " " + device.state.record.mac);
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{"north 00:00:00:00:00:01", "north 00:00:00:00:00:02",
                                        "north 00:00:00:00:00:03", "south 00:00:00:00:00:04"}));
    EXPECT_EQ(picture.PresentDevices("south").size(), 1u);
    EXPECT_TRUE(picture.PresentDevices("west").empty());
}

TEST(SitePictureTest, AddressConflictsAreASitesOwn)
{
    SitePicture picture("desk");
    picture.Take(State("north", "10.0.0.5", "00:00:00:00:00:01"));
    picture.Take(State("north", "10.0.0.5", "00:00:00:00:00:02"));
    // Gone: it holds the address no more.
    picture.Take(State("north", "10.0.0.6", "00:00:00:00:00:03", false));
    picture.Take(State("north", "10.0.0.6", "00:00:00:00:00:04"));
    // Another segment may well use the same addresses.
    picture.Take(State("south", "10.0.0.5", "00:00:00:00:00:05"));
    std::map<std::string, DeviceMarks> marks;
    for (const SiteDevice& device : picture.PresentDevices()) {
        marks[device.state.record.mac] = device.state.record.marks;
    }
    const DeviceMarks first = {{MarkKind::AddressConflict, {"00:00:00:00:00:02"}}};
    EXPECT_EQ(marks["00:00:00:00:00:01"], first);
    EXPECT_EQ(marks["00:00:00:00:00:04"], DeviceMarks{});
    EXPECT_EQ(marks["00:00:00:00:00:05"], DeviceMarks{});
}

TEST(SitePictureTest, IgnoresWhatIsNotASitesOwnOrDoesNotRead)
{
    MqttMessage answer{ResponseTopic("north", "other"), AnswerJson("c1", AnswerState::Sent), 1,
                       false};
    const MqttMessage cases[] = {
        {"elsewhere/north/agent", BirthJson({1, "v", {}, 1, "S"}), 1, true},
        {"ostrell/v1/no+rth/agent", BirthJson({1, "v", {}, 1, "S"}), 1, true},
        {"ostrell/v1/north/agent/extra", BirthJson({1, "v", {}, 1, "S"}), 1, true},
        {AgentTopic("north"), "{\"state\": \"online\"}", 1, true},
        {CommandTopic("north"), R"({"id":"x","verb":"search"})", 1, false},
        answer,
        // A state filed under another MAC's topic.
        State("north", "198.18.1.20", "00:00:00:00:00:01", true, "00:00:00:00:00:09"),
        {DeviceTopic("north", "00:00:00:00:00:01"), "not json", 1, true},
        {EventsTopic("north"), "{}", 1, false},
    };
    SitePicture picture("desk");
    for (const MqttMessage& message : cases) {
        const Taken taken = picture.Take(message);
        EXPECT_EQ(taken.kind, Taken::Kind::Ignored) << message.topic << " " << message.payload;
        EXPECT_FALSE(taken.why.empty()) << message.topic;
    }
    EXPECT_TRUE(picture.Sites().empty());

    answer.topic = ResponseTopic("north", "desk");
    answer.correlationData = "k";
    const Taken mine = picture.Take(answer);
    ASSERT_EQ(mine.kind, Taken::Kind::Answer);
    EXPECT_EQ(mine.site, "north");
    EXPECT_EQ(mine.correlation, "k");
    EXPECT_EQ(mine.answer->state, AnswerState::Sent);
}

MqttMessage StateMessage(const std::string& site, const DeviceState& state)
{
    return {DeviceTopic(site, state.record.mac), DeviceStateJson(state), 1, true};
}

TEST(SitePictureTest, EveryRealChangeAndOnlyThatGivesANewRevision)
{
    const std::string mac = "00:00:00:00:00:01";
    const DeviceState base{MakeDeviceRecord(test::MakeDevice("cam", "198.18.1.20", mac)), true, "F",
                           "L"};
    DeviceState renamed = base;
    renamed.record.name = "cam 2";
    DeviceState gone = base;
    gone.present = false;
    DeviceState seenLater = base;
    seenLater.lastSeen = "L2";
    DeviceState conflicted = base;
    conflicted.record.marks = {{MarkKind::MacConflict, {}}};
    MqttMessage otherVersion = Birth("n", 1, "2.1");
    struct Case
    {
        std::string what;
        MqttMessage message;
        bool siteChanges;
        bool deviceChanges;
    };
    const Case cases[] = {
        {"the same state again", StateMessage("n", base), false, false},
        {"the device renamed", StateMessage("n", renamed), true, true},
        {"the device gone", StateMessage("n", gone), true, true},
        {"only its last sighting", StateMessage("n", seenLater), true, true},
        {"a mark of its own", StateMessage("n", conflicted), true, true},
        {"another device joins", State("n", "198.18.1.21", "00:00:00:00:00:02"), true, false},
        {"the same birth again", Birth("n", 2), false, false},
        {"another birth of the agent", otherVersion, true, false},
        {"its will", Will("n", 2), true, false},
        {"the will of an older connection", Will("n", 1), false, false},
        {"another site's device", State("s", "198.18.1.20", mac), false, false},
        {"an event", {EventsTopic("n"), "{}", 1, false}, false, false},
        {"a state that does not read", {DeviceTopic("n", mac), "not json", 1, true}, false, false},
    };
    for (const Case& c : cases) {
        SitePicture picture("desk");
        picture.Take(Birth("n", 2));
        picture.Take(StateMessage("n", base));
        const SiteView before = *picture.Find("n");
        ASSERT_NE(before.revision, 0u) << c.what;
        ASSERT_NE(before.devices.at(mac).revision, 0u) << c.what;

        picture.Take(c.message);
        const SiteView& after = *picture.Find("n");
        EXPECT_EQ(after.revision != before.revision, c.siteChanges) << c.what;
        EXPECT_EQ(after.devices.at(mac).revision != before.devices.at(mac).revision,
                  c.deviceChanges)
            << c.what;
        for (const auto& [device, known] : after.devices) {
            EXPECT_NE(known.revision, 0u) << c.what << " " << device;
        }
    }
}

TEST(SitePictureTest, APictureMadeAnewRepeatsNoRevision)
{
    // After a reconnect the same words build a new picture: a copy of the
    // old one must not take the new one's revisions for its own.
    SitePicture first("desk");
    SitePicture second("desk");
    for (SitePicture* picture : {&first, &second}) {
        picture->Take(Birth("n", 1));
        picture->Take(State("n", "198.18.1.20", "00:00:00:00:00:01"));
    }
    const SiteView& one = *first.Find("n");
    const SiteView& two = *second.Find("n");
    EXPECT_NE(one.revision, two.revision);
    EXPECT_NE(one.devices.at("00:00:00:00:00:01").revision,
              two.devices.at("00:00:00:00:00:01").revision);
}

} // namespace
} // namespace ostrell::site_console
