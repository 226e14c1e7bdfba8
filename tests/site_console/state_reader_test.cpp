// What an agent writes, the console reads back as it was; anything else is
// refused with a reason that says what is wrong.
#include "device_fixtures.h"
#include "site_console/state_reader.h"

#include <gtest/gtest.h>
#include <span>

namespace ostrell::site_console {
namespace {

using namespace sites;

DeviceRecord Record(const std::string& name, const std::string& ip, const std::string& mac)
{
    DeviceRecord record = MakeDeviceRecord(test::MakeDevice(name, ip, mac));
    record.interfaceAddress = "198.18.1.1";
    return record;
}

std::string StateJson(const DeviceRecord& record, bool present = true)
{
    return DeviceStateJson(
        {record, present, "2027-01-03T12:00:00.000Z", "2027-01-03T12:05:00.000Z"});
}

TEST(StateReaderTest, ReadsBackWhatTheAgentWrites)
{
    const auto birth = ReadAgentReport(BirthJson({7, "2.0", {"198.18.1.1"}, 10, "S", "C"}));
    ASSERT_TRUE(std::holds_alternative<AgentReport>(birth)) << std::get<ReadFault>(birth).reason;
    const AgentReport& born = std::get<AgentReport>(birth);
    EXPECT_TRUE(born.online);
    EXPECT_EQ(born.bdSeq, 7u);
    EXPECT_EQ(born.version, "2.0");
    EXPECT_EQ(born.interfaces, std::vector<std::string>{"198.18.1.1"});
    EXPECT_EQ(born.everyS, 10u);
    EXPECT_EQ(born.started, "S");
    EXPECT_EQ(born.connected, "C");

    const auto will = ReadAgentReport(WillJson(7));
    ASSERT_TRUE(std::holds_alternative<AgentReport>(will));
    EXPECT_FALSE(std::get<AgentReport>(will).online);
    EXPECT_EQ(std::get<AgentReport>(will).bdSeq, 7u);

    // Texts a device may send and the marks survive.
    DeviceRecord record = Record("cam \"1\" \xE2\x80\xAE\x01", "198.18.1.20", "00:11:22:33:44:55");
    record.dhcp = true;
    record.webPort = 65535;
    SetMark(record.marks, {MarkKind::WrongSubnet, {"198.18.1.1", ""}});
    SetMark(record.marks, {MarkKind::MacConflict, {}});
    const auto state = ReadDeviceState(StateJson(record, false));
    ASSERT_TRUE(std::holds_alternative<DeviceState>(state)) << std::get<ReadFault>(state).reason;
    const DeviceState& read = std::get<DeviceState>(state);
    EXPECT_EQ(read.record, record);
    EXPECT_FALSE(read.present);
    EXPECT_EQ(read.firstSeen, "2027-01-03T12:00:00.000Z");
    EXPECT_EQ(read.lastSeen, "2027-01-03T12:05:00.000Z");

    const auto answer = ReadAnswerReport(AnswerJson("c1", AnswerState::NotConfirmed, "why"));
    ASSERT_TRUE(std::holds_alternative<AnswerReport>(answer));
    EXPECT_EQ(std::get<AnswerReport>(answer).id, "c1");
    EXPECT_EQ(std::get<AnswerReport>(answer).state, AnswerState::NotConfirmed);
    EXPECT_EQ(std::get<AnswerReport>(answer).reason, "why");
}

TEST(StateReaderTest, ReadsEveryKindOfEventAsTheWatchMadeIt)
{
    WatchEvents watch(1);
    const DeviceRecord before = Record("a", "198.18.1.20", "00:11:22:33:44:55");
    DeviceRecord after = before;
    after.ip = "198.18.1.21";
    after.dhcp = true;
    after.webPort = 8080;
    std::vector<WatchEvent> events = watch.Next(std::vector{before});
    const std::vector<WatchEvent> changed = watch.Next(std::vector{after});
    const std::vector<WatchEvent> left = watch.Next({});
    events.insert(events.end(), changed.begin(), changed.end());
    events.insert(events.end(), left.begin(), left.end());
    ASSERT_EQ(events.size(), 3u);
    std::uint64_t seq = 0;
    for (const WatchEvent& event : events) {
        const auto read = ReadEventReport(EventJson(++seq, "T", event));
        ASSERT_TRUE(std::holds_alternative<EventReport>(read)) << std::get<ReadFault>(read).reason;
        const EventReport& report = std::get<EventReport>(read);
        EXPECT_EQ(report.seq, seq);
        EXPECT_EQ(report.time, "T");
        EXPECT_EQ(report.event.kind, event.kind);
        EXPECT_EQ(report.event.device, event.device);
        EXPECT_EQ(report.event.changes, event.changes);
    }
}

TEST(StateReaderTest, PassesOverFieldsItDoesNotKnow)
{
    const auto birth = ReadAgentReport(
        R"({"state":"online","bd_seq":1,"version":"9","interfaces":[],"every":5,"started":"S","future":{"x":[1]}})");
    ASSERT_TRUE(std::holds_alternative<AgentReport>(birth)) << std::get<ReadFault>(birth).reason;
    EXPECT_EQ(std::get<AgentReport>(birth).started, "S");
    EXPECT_EQ(std::get<AgentReport>(birth).connected, "");
}

struct Case
{
    std::string payload;
    std::string reason;
};

// Each payload refused by `read`, with its reason.
template <typename Read> void ExpectRefused(std::span<const Case> cases, Read read)
{
    for (const Case& c : cases) {
        const auto result = read(c.payload);
        ASSERT_TRUE(std::holds_alternative<ReadFault>(result)) << c.payload.substr(0, 80);
        EXPECT_NE(std::get<ReadFault>(result).reason.find(c.reason), std::string::npos)
            << std::get<ReadFault>(result).reason;
    }
}

TEST(StateReaderTest, RefusesWhatDoesNotReadWithTheReason)
{
    const std::string state = StateJson(Record("a", "198.18.1.20", "00:11:22:33:44:55"));
    const auto replaced = [&state](const std::string& from, const std::string& to) {
        std::string changed = state;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    const Case deviceCases[] = {
        {std::string(kMaxStatePayloadBytes + 1, ' '), "larger than 16384 bytes"},
        {R"({"a":[[[[{}]]]]})", "nests deeper than 4"},
        {"{\"name\": \"a", "not valid JSON"},
        {"{\"name\": \"\xC3\x28\"}", "not valid JSON"},
        {"[1]", "not a JSON object"},
        {replaced("\"model\"", "\"modal\""), "field 'model' is missing"},
        {replaced("\"dhcp\": false", "\"dhcp\": 0"), "field 'dhcp' must be true or false"},
        {replaced("\"web_port\": 80", "\"web_port\": 65536"), "'web_port' must be a whole number"},
        {replaced("\"web_port\": 80", "\"web_port\": -1"), "'web_port' must be a whole number"},
        {replaced("\"web_port\": 80", "\"web_port\": 8.5"), "'web_port' must be a whole number"},
        {replaced("\"ip\": \"198.18.1.20\"", "\"ip\": 5"), "field 'ip' must be a string"},
        {replaced("\"name\": \"a\"", "\"name\": \"" + std::string(257, 'n') + "\""),
         "field 'name' is longer than 256 bytes"},
        {replaced("\"mac\": \"00:11:22:33:44:55\"", "\"mac\": \"\""), "field 'mac' is empty"},
        {replaced("\"present\": true", "\"present\": \"yes\""), "'present' must be true or false"},
    };
    ExpectRefused(deviceCases, ReadDeviceState);

    const Case agentCases[] = {
        {R"({"state":"asleep","bd_seq":1})", "'state' must be online or offline"},
        {R"({"state":"offline","bd_seq":"1"})", "'bd_seq' must be a whole number"},
        {R"({"state":"online","bd_seq":1})", "field 'version' is missing"},
        {R"({"state":"online","bd_seq":1,"version":"v","interfaces":"all","every":1,"started":"S"})",
         "'interfaces' must be a list"},
        {R"({"state":"online","bd_seq":1,"version":"v","interfaces":[1],"every":1,"started":"S"})",
         "'interfaces' must be a list of texts"},
    };
    ExpectRefused(agentCases, ReadAgentReport);

    const std::string& device = state;
    const Case eventCases[] = {
        {R"({"seq":1,"time":"T","event":"moved","mac":"00:11:22:33:44:55","device":)" + device +
             "}",
         "'event' must be joined, left or changed"},
        {R"({"seq":1,"time":"T","event":"joined","mac":"00:00:00:00:00:01","device":)" + device +
             "}",
         "'mac' is not the device's"},
        {R"({"seq":1,"time":"T","event":"changed","mac":"00:11:22:33:44:55","device":)" + device +
             "}",
         "field 'changes' is missing"},
        {R"({"seq":1,"time":"T","event":"changed","mac":"00:11:22:33:44:55","changes":{"colour":{"old":"a","new":"b"}},"device":)" +
             device + "}",
         "'changes.colour' names no field of a device"},
        {R"({"seq":1,"time":"T","event":"changed","mac":"00:11:22:33:44:55","changes":{"dhcp":{"old":"a","new":"b"}},"device":)" +
             device + "}",
         "'changes.dhcp.old' must be true or false"},
        {R"({"seq":1,"time":"T","event":"joined","mac":"00:11:22:33:44:55","changes":{},"device":)" +
             device + "}",
         "'changes' belongs to a change only"},
    };
    ExpectRefused(eventCases, ReadEventReport);

    const Case answerCases[] = {
        {R"({"id":"c1","state":"maybe"})", "'state' names no answer"},
        {R"({"id":")" + std::string(65, 'i') + R"(","state":"sent"})", "'id' is longer than 64"},
        {R"({"id":"c1","state":"refused","reason":7})", "'reason' must be a string"},
    };
    ExpectRefused(answerCases, ReadAnswerReport);
}

} // namespace
} // namespace ostrell::site_console
