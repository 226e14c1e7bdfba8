// A command on the segment: looked for first, refused by the command-line
// tool's rules with nothing sent, refused once its time is over, answered
// sent and then confirmed or not; a batch the same, answered per device.
#include "addressing/batch_assignment.h"
#include "device_fixtures.h"
#include "sites/command_runner.h"

#include <gtest/gtest.h>

namespace ostrell::sites {
namespace {

// Drives the command runner from JSON text to its answers, with a fake segment in place of the
// network and a clock that moves only when it is read. RunCommand reads the payload, hands the
// command to RunDeviceCommand and collects the answers it reports. The fake serves a fixed list of
// devices, records what is sent, and can switch to a second list once something was sent, which is
// how a device that took a change is played. Tests then compare the recorded sends with the
// answers.
constexpr const char* kMac = "00:11:22:33:44:55";

// One recorded send. The strings are owned copies, so they can still be checked after the runner
// has emptied the command's password.
struct Sent
{
    std::string kind;
    std::string mac;
    std::string user;
    std::string password;
    DeviceInfo settings;
};

// Stands in for the segment and shares its state between searching and sending: the contents of
// `sent` decide which device list the next search walks. Tests set the public fields before a run
// and read the counters after it.
class FakeSegment final : public SegmentLink
{
public:
    std::vector<FoundDevice> devices;
    SearchOutcome outcome{SearchEnd::Found};
    SendOutcome sendOutcome{SendEnd::Sent};
    // Answers after the first search, as a device that took the command would.
    std::vector<FoundDevice> afterCommand;
    // Holds attempts, including those answered with a refusal, because the send is recorded before
    // `sendOutcome` is returned.
    std::vector<Sent> sent;
    int searches = 0;
    int endedEarly = 0;

    SearchResult Search(std::function<bool(const FoundDevice&)> endsSearch) override
    {
        ++searches;
        SearchResult result;
        result.outcome = outcome;
        // The second list is used only when something was sent and the list is not empty. With
        // `afterCommand` left empty, later searches keep showing the old settings, as if the
        // device had ignored the command.
        for (const FoundDevice& device :
             sent.empty() || afterCommand.empty() ? devices : afterCommand) {
            result.devices.push_back(device);
            // The device is added before the callback is asked, so the one that ends the search is
            // part of the result. Devices behind it are not.
            if (endsSearch(device)) {
                ++endedEarly;
                break;
            }
        }
        return result;
    }
    SendOutcome SendSetNetwork(std::string_view mac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& login) override
    {
        // The runner passes only the bytes of the network settings. Laying them over a copy of the
        // first device makes them readable through the DeviceInfo getters; the other fields of
        // that copy say nothing about the target. The device list must not be empty here.
        DeviceInfo copy = devices.front().device;
        std::copy(settings.begin(), settings.end(), copy.NetworkSettings().begin());
        return Record("set-network", mac, login, copy);
    }
    SendOutcome SendFactoryReset(std::string_view mac, const Credentials& login) override
    {
        return Record("factory-reset", mac, login, {});
    }
    SendOutcome SendReboot(std::string_view mac, const Credentials& login) override
    {
        return Record("reboot", mac, login, {});
    }

private:
    SendOutcome Record(std::string kind, std::string_view mac, const Credentials& login,
                       DeviceInfo settings)
    {
        sent.push_back({std::move(kind), std::string(mac), std::string(login.userName),
                        std::string(login.password), std::move(settings)});
        return sendOutcome;
    }
};

struct CommandRun
{
    std::vector<std::pair<AnswerState, std::string>> answers;
    SiteCommand command;
};

// Runs one payload to its end and returns the answers in the order they were reported, together
// with the command as the runner left it. The payload must be a valid command: for a refused one,
// std::get throws after the failed expectation.
CommandRun RunCommand(const std::string& payload, FakeSegment& segment, bool expired = false)
{
    auto read = ReadSiteCommand(payload);
    EXPECT_TRUE(std::holds_alternative<SiteCommand>(read)) << payload;
    CommandRun run;
    run.command = std::move(std::get<SiteCommand>(read));
    const Clock::time_point start{};
    Clock::time_point now = start;
    // An expired command gets a deadline one second before the clock's start, so it is already
    // late at the first reading.
    const Clock::time_point deadline =
        expired ? start - std::chrono::seconds(1) : start + std::chrono::seconds(60);
    // Each reading of the clock moves it on by one second. Waits that are measured with it
    // therefore end after a number of readings, without the test taking real time.
    RunDeviceCommand(
        run.command, segment, deadline, [&now] { return now += std::chrono::seconds(1); },
        [&run](AnswerState state, const std::string& reason) {
            run.answers.push_back({state, reason});
        });
    return run;
}

// The device the commands address stands in the middle, at index 1. That leaves one device behind
// it to be skipped by an early end, and the refusal cases change or erase exactly this index.
FakeSegment Segment()
{
    FakeSegment segment;
    segment.devices = {{test::MakeDevice("cam1", "198.18.1.20", "00:11:22:33:44:01"), {}},
                       {test::MakeDevice("cam2", "198.18.1.21", kMac), {}},
                       {test::MakeDevice("cam3", "198.18.1.22", "00:11:22:33:44:03"), {}}};
    return segment;
}

TEST(CommandRunnerTest, FindsTheDeviceWithAnEarlyEndingSearchAndSendsToItOnly)
{
    struct Case
    {
        std::string verb;
        std::string kind;
    };
    // The verb in the payload and the kind of send differ for a reset, so each case names both.
    for (const Case& c : {Case{"reboot", "reboot"}, Case{"reset", "factory-reset"}}) {
        FakeSegment segment = Segment();
        const CommandRun run =
            RunCommand(R"({"id":"c","verb":")" + c.verb +
                           R"(","mac":"00:11:22:33:44:55","user":"u","password":"pw"})",
                       segment);
        ASSERT_EQ(segment.sent.size(), 1u);
        EXPECT_EQ(segment.sent[0].kind, c.kind);
        EXPECT_EQ(segment.sent[0].mac, kMac);
        EXPECT_EQ(segment.sent[0].user, "u");
        EXPECT_EQ(segment.sent[0].password, "pw");
        // The search stopped at the second of three devices.
        EXPECT_EQ(segment.endedEarly, 1);
        // Without "confirm" in the payload the run ends with the answer that it was sent.
        ASSERT_EQ(run.answers.size(), 1u);
        EXPECT_EQ(run.answers[0].first, AnswerState::Sent);
        // The password reached the segment, as checked above, and is gone from the command when
        // the run is over.
        EXPECT_TRUE(run.command.password.empty());
    }
}

TEST(CommandRunnerTest, SetKeepsTheDevicesOwnValuesAndSendsTheNewOnes)
{
    FakeSegment segment = Segment();
    RunCommand(
        R"({"id":"c","verb":"set","mac":"00:11:22:33:44:55","settings":{"ip":"198.18.1.99"}})",
        segment);
    ASSERT_EQ(segment.sent.size(), 1u);
    EXPECT_EQ(segment.sent[0].kind, "set-network");
    EXPECT_EQ(segment.sent[0].settings.IpAddress(), "198.18.1.99");
    // The payload gives only an address, so the mask must come from the settings of the device
    // that was found.
    EXPECT_EQ(segment.sent[0].settings.SubnetMask(), "255.255.255.0");
}

TEST(CommandRunnerTest, RefusesWithNothingSent)
{
    struct Case
    {
        std::string what;
        std::function<void(FakeSegment&)> arrange;
        std::string payload;
        bool expired;
        std::string reason;
    };
    const std::string reboot = R"({"id":"c","verb":"reboot","mac":"00:11:22:33:44:55"})";
    // Each case changes a fresh segment before the run. In the ambiguous one the two MACs differ
    // only in letter case and the command spells it a third way, so no exact match can pick one.
    // In the case with the invalid secondary DNS the command does not mention that field: the
    // device's own values are checked too, since they are sent along.
    const Case cases[] = {
        {"not found", [](FakeSegment& s) { s.devices.erase(s.devices.begin() + 1); }, reboot, false,
         "no device with MAC address '00:11:22:33:44:55' answered"},
        {"conflict", [](FakeSegment& s) { s.devices[1].macConflict = true; }, reboot, false,
         "MAC conflict"},
        {"ambiguous",
         [](FakeSegment& s) {
             s.devices = {{test::MakeDevice("a", "198.18.1.2", "AA:BB"), {}},
                          {test::MakeDevice("b", "198.18.1.3", "aa:bb"), {}}};
         },
         R"({"id":"c","verb":"reboot","mac":"Aa:bB"})", false, "matches several devices"},
        {"search failed", [](FakeSegment& s) { s.outcome = {SearchEnd::PortInUse}; }, reboot, false,
         "the search could not start"},
        {"device's own address invalid",
         [](FakeSegment& s) { s.devices[1].device.SetSecondaryDns("999.1.1.1"); },
         R"({"id":"c","verb":"set","mac":"00:11:22:33:44:55","settings":{"ip":"198.18.1.99"}})",
         false, "secondary DNS"},
        {"expired", [](FakeSegment&) {}, reboot, true, "expired before it could be sent"},
    };
    for (const Case& c : cases) {
        FakeSegment segment = Segment();
        c.arrange(segment);
        const CommandRun run = RunCommand(c.payload, segment, c.expired);
        // This is the core of the test: a refusal must come before anything has gone out, and as
        // the single answer.
        EXPECT_TRUE(segment.sent.empty()) << c.what;
        ASSERT_EQ(run.answers.size(), 1u) << c.what;
        EXPECT_EQ(run.answers[0].first, AnswerState::Refused) << c.what;
        EXPECT_NE(run.answers[0].second.find(c.reason), std::string::npos)
            << c.what << ": " << run.answers[0].second;
    }
}

TEST(CommandRunnerTest, ASendTheSystemRefusesIsRefused)
{
    FakeSegment segment = Segment();
    // The search succeeds here and only the send fails. The system's own text must show up in the
    // reason.
    segment.sendOutcome = {SendEnd::Refused, "Operation not permitted"};
    const CommandRun run =
        RunCommand(R"({"id":"c","verb":"reboot","mac":"00:11:22:33:44:55"})", segment);
    ASSERT_EQ(run.answers.size(), 1u);
    EXPECT_EQ(run.answers[0].first, AnswerState::Refused);
    EXPECT_NE(run.answers[0].second.find("Operation not permitted"), std::string::npos);
}

TEST(CommandRunnerTest, ConfirmFollowsUntilTheChangeShowsOrTimeIsUp)
{
    FakeSegment taken = Segment();
    // The first search finds the old address. After the send, searches walk this copy, where the
    // device at index 1 shows the new one.
    taken.afterCommand = taken.devices;
    taken.afterCommand[1].device.SetIpAddress("198.18.1.99");
    const CommandRun confirmed = RunCommand(
        R"({"id":"c","verb":"set","mac":"00:11:22:33:44:55","settings":{"ip":"198.18.1.99"},"confirm":5})",
        taken);
    // A command with "confirm" gets two answers, and the second tells whether the change was seen.
    ASSERT_EQ(confirmed.answers.size(), 2u);
    EXPECT_EQ(confirmed.answers[1].first, AnswerState::Confirmed);

    FakeSegment ignored = Segment();
    const CommandRun notConfirmed = RunCommand(
        R"({"id":"c","verb":"set","mac":"00:11:22:33:44:55","settings":{"ip":"198.18.1.99"},"confirm":5})",
        ignored);
    ASSERT_EQ(notConfirmed.answers.size(), 2u);
    EXPECT_EQ(notConfirmed.answers[1].first, AnswerState::NotConfirmed);
    EXPECT_EQ(notConfirmed.answers[1].second, "not confirmed within 5 s");
    // One search finds the device before the send, so more than two means that the change was
    // looked for repeatedly until the five seconds were over.
    EXPECT_GT(ignored.searches, 2);
}

struct BatchAnswer
{
    AnswerState state;
    std::string mac;
    std::string reason;
    bool operator==(const BatchAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BatchAnswer& answer)
{
    return out << AnswerWord(answer.state) << " '" << answer.mac << "' " << answer.reason;
}

struct BatchRunResult
{
    std::vector<BatchAnswer> answers;
    SiteCommand command;
    int pauses = 0;
};

// Each pause moves the clock on by `pauseS` seconds; the command's time is 60 s.
BatchRunResult RunBatch(const std::string& payload, FakeSegment& segment, int pauseS = 1)
{
    auto read = ReadSiteCommand(payload);
    EXPECT_TRUE(std::holds_alternative<SiteCommand>(read)) << payload;
    BatchRunResult run;
    run.command = std::move(std::get<SiteCommand>(read));
    Clock::time_point now{};
    const Clock::time_point deadline = now + std::chrono::seconds(60);
    RunBatchCommand(
        run.command, segment, deadline, [&now] { return now += std::chrono::milliseconds(10); },
        [&](std::chrono::milliseconds pause) {
            EXPECT_EQ(pause, std::chrono::milliseconds(kBatchPauseMs));
            ++run.pauses;
            now += std::chrono::seconds(pauseS);
        },
        [&run](AnswerState state, const std::string& mac, const std::string& reason) {
            run.answers.push_back({state, mac, reason});
        });
    return run;
}

const std::string kFirst = "00:11:22:33:44:01";
const std::string kThird = "00:11:22:33:44:03";

TEST(BatchRunnerTest, GivesTheRunsAddressesInListedOrderUpToTheEnd)
{
    FakeSegment segment = Segment();
    const BatchRunResult run = RunBatch(
        R"({"id":"b","verb":"batch","mac":[")" + kThird + R"(",")" + kFirst + R"(",")" + kMac +
            R"("],"settings":{"begin":"198.18.1.60","end":"198.18.1.61","gateway":"198.18.1.254"},"password":"pw"})",
        segment);
    ASSERT_EQ(segment.sent.size(), 2u);
    EXPECT_EQ(segment.sent[0].mac, kThird);
    EXPECT_EQ(segment.sent[0].settings.IpAddress(), "198.18.1.60");
    EXPECT_EQ(segment.sent[0].settings.DefaultGateway(), "198.18.1.254");
    EXPECT_FALSE(segment.sent[0].settings.DhcpEnabled());
    EXPECT_EQ(segment.sent[1].mac, kFirst);
    EXPECT_EQ(segment.sent[1].settings.IpAddress(), "198.18.1.61");
    EXPECT_EQ(segment.sent[1].password, "pw");
    EXPECT_EQ(run.answers, (std::vector<BatchAnswer>{
                               {AnswerState::Sent, kThird, ""},
                               {AnswerState::Sent, kFirst, ""},
                               {AnswerState::Refused, kMac, "skipped, past the end address"},
                               {AnswerState::Sent, "", ""},
                           }));
    EXPECT_EQ(run.pauses, 2);
    EXPECT_EQ(segment.endedEarly, 1); // every listed device had answered
    EXPECT_TRUE(run.command.password.empty());

    FakeSegment dhcp = Segment();
    RunBatch(R"({"id":"b","verb":"batch","mac":[")" + kFirst + R"(",")" + kMac +
                 R"("],"settings":{"dhcp":true}})",
             dhcp);
    ASSERT_EQ(dhcp.sent.size(), 2u);
    // DHCP on, each device's own addresses untouched.
    EXPECT_TRUE(dhcp.sent[0].settings.DhcpEnabled());
    EXPECT_EQ(dhcp.sent[0].settings.IpAddress(), "198.18.1.20");
    EXPECT_TRUE(dhcp.sent[1].settings.DhcpEnabled());
    EXPECT_EQ(dhcp.sent[1].settings.IpAddress(), "198.18.1.21");
}

TEST(BatchRunnerTest, RefusesTheWholeRunBeforeAnythingIsSent)
{
    struct Case
    {
        std::string what;
        std::function<void(FakeSegment&)> arrange;
        std::string macs;
        std::string reason;
    };
    const Case cases[] = {
        {"one not found", [](FakeSegment& s) { s.devices.pop_back(); },
         R"(")" + kFirst + R"(",")" + kThird + R"(")", "no device with MAC address '" + kThird},
        {"a conflict", [](FakeSegment& s) { s.devices[2].macConflict = true; },
         R"(")" + kFirst + R"(",")" + kThird + R"(")", "MAC conflict"},
        {"one device named twice by letter case",
         [](FakeSegment& s) { s.devices[0].device = test::MakeDevice("a", "198.18.1.2", "AA:01"); },
         R"("AA:01","aa:01")", "name the same device"},
        {"search failed", [](FakeSegment& s) { s.outcome = {SearchEnd::PortInUse}; },
         R"(")" + kFirst + R"(")", "the search could not start"},
    };
    for (const Case& c : cases) {
        FakeSegment segment = Segment();
        c.arrange(segment);
        const BatchRunResult run = RunBatch(R"({"id":"b","verb":"batch","mac":[)" + c.macs +
                                                R"(],"settings":{"dhcp":true}})",
                                            segment);
        EXPECT_TRUE(segment.sent.empty()) << c.what;
        ASSERT_EQ(run.answers.size(), 1u) << c.what;
        EXPECT_EQ(run.answers[0].state, AnswerState::Refused) << c.what;
        EXPECT_EQ(run.answers[0].mac, "") << c.what;
        EXPECT_NE(run.answers[0].reason.find(c.reason), std::string::npos)
            << c.what << ": " << run.answers[0].reason;
    }
}

TEST(BatchRunnerTest, ADeviceThatCouldNotBeSentToOrWhoseTurnCameTooLateIsNamed)
{
    const std::string three = R"({"id":"b","verb":"batch","mac":[")" + kFirst + R"(",")" + kMac +
                              R"(",")" + kThird + R"("],"settings":{"dhcp":true}})";
    FakeSegment refusing = Segment();
    refusing.sendOutcome = {SendEnd::Refused, "Operation not permitted"};
    const BatchRunResult refused = RunBatch(three, refusing);
    ASSERT_EQ(refused.answers.size(), 4u);
    EXPECT_EQ(refused.answers[1].state, AnswerState::Refused);
    EXPECT_EQ(refused.answers[1].mac, kMac);
    EXPECT_NE(refused.answers[1].reason.find("could not be sent: "), std::string::npos);
    EXPECT_NE(refused.answers[1].reason.find("Operation not permitted"), std::string::npos);
    EXPECT_EQ(refused.answers[3].state, AnswerState::Refused);
    EXPECT_EQ(refused.answers[3].reason,
              "3 of 3 commands could not be sent, to " + kFirst + ", " + kMac + ", " + kThird);

    // Each pause takes 40 s of the command's 60: the third device's turn comes too late.
    FakeSegment slow = Segment();
    const BatchRunResult late = RunBatch(three, slow, 40);
    EXPECT_EQ(slow.sent.size(), 2u);
    ASSERT_EQ(late.answers.size(), 4u);
    EXPECT_EQ(late.answers[2].state, AnswerState::Refused);
    EXPECT_EQ(late.answers[2].mac, kThird);
    EXPECT_NE(late.answers[2].reason.find("expired"), std::string::npos);
    EXPECT_EQ(late.answers[3].reason, "1 of 3 commands could not be sent, to " + kThird);
}

TEST(BatchRunnerTest, ConfirmAnswersEachDeviceThenTheRun)
{
    FakeSegment segment = Segment();
    segment.afterCommand = segment.devices;
    segment.afterCommand[0].device.SetIpAddress("198.18.1.60"); // only the first took it
    const BatchRunResult run =
        RunBatch(R"({"id":"b","verb":"batch","mac":[")" + kFirst + R"(",")" + kMac +
                     R"("],"settings":{"begin":"198.18.1.60","gateway":"198.18.1.1"},"confirm":3})",
                 segment);
    ASSERT_EQ(run.answers.size(), 5u);
    EXPECT_EQ(run.answers[2], (BatchAnswer{AnswerState::Confirmed, kFirst, ""}));
    EXPECT_EQ(run.answers[3],
              (BatchAnswer{AnswerState::NotConfirmed, kMac, "not confirmed within 3 s"}));
    EXPECT_EQ(run.answers[4].state, AnswerState::NotConfirmed);
    EXPECT_EQ(run.answers[4].mac, "");
}

} // namespace
} // namespace ostrell::sites
