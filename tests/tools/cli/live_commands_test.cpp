// The live side of the commands against a scripted link: JSON lines as the
// devices come, searches ended by --mac/--count, watch's events and end, and
// --confirm with devices that obey, ignore, or stay silent for a while.
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "fake_device_link.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

using testing_support::FakeDeviceLink;

// The fixture lists its devices in this order and the link answers in list order, so the row
// counts and line orders expected below depend on it.
constexpr const char* kMac1 = "00:11:22:33:44:01";
constexpr const char* kMac2 = "00:11:22:33:44:02";
constexpr const char* kMac3 = "00:11:22:33:44:03";

// Mask, gateway, DNS servers and name are the same for each device made here, so a test that
// changes one field sees that field alone in a list of changes.
DeviceInfo MakeDevice(const std::string& mac, const std::string& ip)
{
    DeviceInfo device;
    device.SetMacAddress(mac);
    device.SetIpAddress(ip);
    device.SetSubnetMask("255.255.255.0");
    device.SetDefaultGateway("198.18.1.1");
    device.SetPrimaryDns("198.18.1.2");
    device.SetSecondaryDns("198.18.1.3");
    device.SetDeviceNameBytes("cam");
    return device;
}

// A fake whose devices act on commands the way real ones may: take them,
// ignore them, or go silent for some searches after each command (a reboot).
class ScriptedLink : public FakeDeviceLink
{
public:
    // Read by SendSetNetwork alone. A reboot or a factory reset leaves the stored settings as they
    // were, whatever this says.
    bool obeys = true;
    // Copied into the running count by each set-network and each reboot. A factory reset is not
    // overridden here and so starts no silence.
    int silentSearchesAfterCommand = 0;
    // When set, each search answers with the next list instead (the last
    // one again once they run out) and `exhausted` is set at the last.
    std::vector<std::vector<DeviceInfo>> rounds;
    // RunTool hands this to the tool as its interruption. It turns true while the last list is
    // being loaded, before that search has returned its answers.
    bool exhausted = false;

    // The round is taken before the silence is looked at, so a silent search uses up a round as
    // well.
    std::vector<FoundDevice> Search(const std::string& interfaceAddress,
                                    std::uint32_t windowMs) override
    {
        if (!rounds.empty()) {
            devices = rounds.front();
            // The front list is copied into `devices` before it is erased, and the last one stays
            // in place, so that further searches repeat it instead of finding no rounds.
            if (rounds.size() > 1) {
                rounds.erase(rounds.begin());
            } else {
                exhausted = true;
            }
        }
        if (m_silentLeft > 0) {
            --m_silentLeft;
            // The answers are thrown away, but the call still counts the search, notes its window
            // and moves the clock on. Without that, a --confirm limit would not come nearer while
            // the devices are silent.
            FakeDeviceLink::Search(interfaceAddress, windowMs);
            return {};
        }
        return FakeDeviceLink::Search(interfaceAddress, windowMs);
    }

    SendOutcome SendSetNetwork(std::string_view targetMac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials) override
    {
        // The base call has to come first: it appends the command to `sent`, and the loop below
        // takes the new settings from the last entry there.
        const SendOutcome outcome =
            FakeDeviceLink::SendSetNetwork(targetMac, settings, credentials);
        for (DeviceInfo& device : devices) {
            if (obeys && device.MacAddress() == targetMac) {
                device = sent.back().SettingsOf(device);
            }
        }
        // Set, not added to: a second command starts the silence afresh. The search that preceded
        // the command is not affected.
        m_silentLeft = silentSearchesAfterCommand;
        return outcome;
    }

    SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials) override
    {
        // The devices keep their settings; all that a reboot shows is the gap in the answers. With
        // a count of 3, three searches come back empty and the fourth has answers again.
        m_silentLeft = silentSearchesAfterCommand;
        return FakeDeviceLink::SendReboot(targetMac, credentials);
    }

private:
    // Searches still to be left without an answer; at 0 the devices answer.
    int m_silentLeft = 0;
};

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// One link serves all runs of a test, so settings taken, silence left over and the clock carry on
// from one RunTool to the next. A test that needs a clean start assigns a new ScriptedLink and
// calls SetUp again, because the new link has no devices.
class LiveCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A password from the environment lets the sending commands run without a prompt.
        passwords.environmentValue = "pw";
        link.devices = {MakeDevice(kMac1, "198.18.1.10"), MakeDevice(kMac2, "198.18.1.11"),
                        MakeDevice(kMac3, "198.18.1.12")};
    }

    // Runs the whole tool in this process. Time is simulated twice over: a pause is added to
    // pausedMs and does not move the link's clock, while a search moves the clock and pauses
    // nothing.
    ToolRun RunTool(std::vector<std::string> args)
    {
        std::ostringstream out;
        std::ostringstream err;
        CliContext context{link, out, err, passwords, [this](std::uint32_t ms) { pausedMs += ms; }};
        // Without `rounds` this stays false, so a command has to come to its own end.
        context.interrupted = [this] { return link.exhausted; };
        // Limits are measured on the clock that the searches move, which makes the number of
        // searches within a limit exact and the tests quick.
        context.steadyNow = [this] { return link.clock; };
        const int status = RunCli(args, context);
        return {status, out.str(), err.str()};
    }

    // Each line has to be a JSON document of its own; parse throws on a broken or empty line,
    // which fails the test.
    std::vector<nlohmann::json> Lines(const std::string& text)
    {
        std::vector<nlohmann::json> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    ScriptedLink link;
    PasswordSources passwords;
    std::uint64_t pausedMs = 0;
};

TEST_F(LiveCommandsTest, JsonLinesEndWithTheRecordsOfTheJsonFormat)
{
    // The second and third share an IP, and the third was heard in two ways:
    // marks known only at the end, so their lines come again.
    link.devices[2].SetIpAddress("198.18.1.11");
    // The link reports this conflict with the first answer already, yet the first line for kMac3
    // is expected without the mark.
    link.macConflicts = {kMac3};
    // The same devices are printed in both formats; the array from this run is what the last lines
    // of the second run are compared with.
    const ToolRun json = RunTool({"search", "--format", "json"});
    const ToolRun lines = RunTool({"search", "--format", "jsonl"});
    ASSERT_EQ(lines.status, kExitSuccess) << lines.err;
    EXPECT_EQ(lines.err, "");

    std::vector<nlohmann::json> parsed = Lines(lines.out);
    // Three lines as the devices come, then two again for those whose marks changed: 3 + 2 = 5.
    ASSERT_EQ(parsed.size(), 5u) << lines.out;
    std::vector<std::string> order;
    std::map<std::string, nlohmann::json> last;
    for (const nlohmann::json& line : parsed) {
        order.push_back(line.at("mac"));
        // A later line for the same MAC replaces the earlier one, as a reader of the stream would
        // do.
        last[line.at("mac")] = line;
    }
    EXPECT_EQ(order, (std::vector<std::string>{kMac1, kMac2, kMac3, kMac2, kMac3}));
    // When kMac2 is printed first, the device sharing its address has not been seen yet.
    EXPECT_FALSE(parsed[1].at("ip_conflict"));
    EXPECT_FALSE(parsed[2].at("mac_conflict"));
    const nlohmann::json whole = nlohmann::json::parse(json.out);
    ASSERT_EQ(whole.size(), 3u);
    for (const nlohmann::json& device : whole) {
        // Compared as whole objects, so a field that is missing or differs between the two formats
        // fails here too.
        EXPECT_EQ(last.at(device.at("mac")), device);
    }

    link.devices.clear();
    const ToolRun none = RunTool({"search", "--format", "jsonl"});
    EXPECT_EQ(none.status, kExitNoDevice);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "ostrell-cli: no device answered\n");
}

TEST_F(LiveCommandsTest, MacAndCountEndTheSearchOrSayWhatIsMissing)
{
    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::size_t rows; // CSV rows after the header
        std::string err;
    };
    // --mac ends the search but does not filter it: kMac2 is the second to answer, so the row of
    // kMac1 is printed as well and the count is 2. Naming kMac3 and kMac1 takes all three answers,
    // in whatever order they are named. When something is missing, the rows that did come are
    // still printed.
    const std::vector<Case> cases = {
        {{"--mac", kMac2}, kExitSuccess, 2, ""},
        // Letter case does not matter; the list ends with the last one named.
        {{"--mac", std::string(kMac1) + ",00:11:22:33:44:0A"},
         kExitNoDevice,
         3,
         "ostrell-cli: the window ended first: no answer from 00:11:22:33:44:0A\n"},
        {{"--mac", "00:11:22:33:44:0a,00:11:22:33:44:0B"},
         kExitNoDevice,
         3,
         "ostrell-cli: the window ended first: no answer from 00:11:22:33:44:0a, "
         "00:11:22:33:44:0B\n"},
        {{"--mac", std::string(kMac3) + "," + kMac1}, kExitSuccess, 3, ""},
        {{"--count", "1"}, kExitSuccess, 1, ""},
        {{"--count", "3"}, kExitSuccess, 3, ""},
        {{"--count", "5"},
         kExitNoDevice,
         3,
         "ostrell-cli: the window ended first: 3 of 5 devices answered\n"},
    };
    for (const Case& c : cases) {
        // CSV gives one line for the header and one for each device, so counting line ends gives
        // rows + 1.
        std::vector<std::string> args = {"search", "--format", "csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.rows + 1) << run.out;
        EXPECT_EQ(run.err, c.err);
    }
    // Now the device itself reports a small letter and the argument has a capital one; the answer
    // must still end the search with success.
    link.devices[1].SetMacAddress("00:11:22:33:44:0a");
    EXPECT_EQ(RunTool({"search", "--mac", "00:11:22:33:44:0A"}).status, kExitSuccess);

    // Two ways to end the search at once, counts outside the range or not a number, a MAC named
    // twice and an empty list are all usage errors. The unchanged search count shows that they are
    // found before the network is used.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"search", "--mac", kMac1, "--count", "1"},
             {"search", "--count", "0"},
             {"search", "--count", "16385"},
             {"search", "--count", "x"},
             {"search", "--mac", std::string(kMac1) + "," + kMac1},
             {"search", "--mac", ""},
         }) {
        const int before = link.searches;
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitError) << testing::PrintToString(args);
        EXPECT_EQ(link.searches, before);
    }
}

TEST_F(LiveCommandsTest, WatchPrintsEachEventOnceAndStopsWhenInterrupted)
{
    DeviceInfo moved = link.devices[1];
    moved.SetIpAddress("198.18.1.99");
    const DeviceInfo first = link.devices[0];
    const DeviceInfo third = link.devices[2];
    // Search 1 brings both joined events and search 2 the changed address. In search 3 kMac1 is
    // absent for the first time, which gives no event. In search 4 kMac3 joins and kMac1, absent
    // twice in a row, has left. Search 5 raises the interruption, so the absence of kMac2 there is
    // not reported.
    link.rounds = {{first, link.devices[1]}, {first, moved}, {moved}, {moved, third}, {third}};
    const ToolRun run = RunTool({"watch", "--every", "2", "--wait", "500", "--format", "jsonl"});
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    std::vector<std::string> events;
    for (const nlohmann::json& line : Lines(run.out)) {
        // The event as "kind mac", with the changes behind it if there are any. dump() writes
        // object keys in sorted order, hence "new" before "old" in the expected text.
        std::string event =
            line.at("event").get<std::string>() + " " + line.at("mac").get<std::string>();
        if (line.contains("changes")) {
            event += " " + line.at("changes").dump();
        }
        EXPECT_TRUE(line.at("time").get<std::string>().ends_with("Z"));
        EXPECT_EQ(line.at("device").at("mac"), line.at("mac"));
        events.push_back(event);
    }
    // The last search ran as the interrupt came: its answers count for nothing.
    EXPECT_EQ(events, (std::vector<std::string>{
                          std::string("joined ") + kMac1, std::string("joined ") + kMac2,
                          std::string("changed ") + kMac2 +
                              R"( {"ip":{"new":"198.18.1.99","old":"198.18.1.11"}})",
                          std::string("joined ") + kMac3, std::string("left ") + kMac1}));
    EXPECT_EQ(link.searches, 5);
    EXPECT_EQ(link.lastWindowMs, 500u);
    // Between searches, the rest of each two seconds.
    EXPECT_GE(pausedMs, 4 * 1500u);

    // The old link is still `exhausted` and would interrupt the next run at once. The new one has
    // no rounds, so --count has to end that run.
    link = ScriptedLink();
    SetUp();
    const ToolRun table = RunTool({"watch", "--count", "2", "--every", "1", "--wait", "300"});
    EXPECT_EQ(table.status, kExitSuccess);
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 3) << table.out;
    EXPECT_NE(table.out.find(std::string("  joined   ") + kMac1 + "  198.18.1.10  cam\n"),
              std::string::npos)
        << table.out;

    // The first case asks for a window of 3000 ms within an interval of 2 s, which cannot fit.
    // Each of these must be refused without a search.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"watch", "--every", "2", "--wait", "3000"},
             {"watch", "--missed", "0"},
             {"watch", "--every", "0"},
             {"watch", "--format", "csv"},
             {"watch", "--count", "0"},
         }) {
        const int before = link.searches;
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitError) << testing::PrintToString(args);
        EXPECT_EQ(link.searches, before);
    }
}

TEST_F(LiveCommandsTest, ConfirmWaitsForTheAnswerTheWindowWouldTakeAsConfirmation)
{
    struct Case
    {
        std::string name;
        bool obeys;
        int silentSearches;
        std::vector<std::string> args;
        int status;
        std::string lastLine;
        int searchesAfterSend;
    };
    // The counts follow from windows of 500 ms. An obeying device is seen in the first search
    // after the command; three silent searches make the fourth the one that confirms; 2 s hold
    // four searches and 1 s holds two. In the batch case `obeys` is false for both devices, and
    // the line checked is that of the second.
    const std::vector<Case> cases = {
        {"obeys",
         true,
         0,
         {"set", "--mac", kMac2, "--ip", "198.18.1.60", "--confirm"},
         kExitSuccess,
         "confirmed",
         1},
        // Ten seconds in windows of 500 ms: twenty searches.
        {"ignores",
         false,
         0,
         {"set", "--mac", kMac2, "--ip", "198.18.1.60", "--confirm", "10"},
         kExitNoDevice,
         "not confirmed within 10 s",
         20},
        {"reboots slowly",
         true,
         3,
         {"reboot", "--mac", kMac2, "--confirm=10"},
         kExitSuccess,
         "confirmed",
         4},
        {"reboots too slowly",
         true,
         30,
         {"reboot", "--mac", kMac2, "--confirm", "2"},
         kExitNoDevice,
         "not confirmed within 2 s",
         4},
        {"batch, one ignores",
         false,
         0,
         {"batch", "--mac", std::string(kMac1) + "," + kMac2, "--dhcp", "--confirm", "1"},
         kExitNoDevice,
         std::string(kMac2) + ": not confirmed within 1 s",
         2},
    };
    for (const Case& c : cases) {
        // Silence left from the case before would otherwise reach into this one: after "reboots
        // too slowly", 30 - 4 = 26 silent searches remain.
        link = ScriptedLink();
        SetUp();
        link.obeys = c.obeys;
        link.silentSearchesAfterCommand = c.silentSearches;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--wait", "500"});
        // The one more is the search a command makes to find its device before sending, so the
        // difference taken below holds just the searches for confirmation.
        const int before = link.searches + 1;
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, c.status) << c.name << run.err;
        // The final line end is cut off so that rfind finds the one before the last line. With a
        // single line rfind gives npos, npos + 1 is 0, and the whole text is taken.
        const std::string out = run.out.substr(0, run.out.size() - 1);
        EXPECT_EQ(out.substr(out.rfind('\n') + 1), c.lastLine) << c.name << ": " << run.out;
        EXPECT_EQ(link.searches - before, c.searchesAfterSend) << c.name;
    }

    // A factory reset shows as the factory settings.
    link = ScriptedLink();
    SetUp();
    // The link merely records a factory reset, so the device goes on answering with its old
    // settings and the command cannot be confirmed.
    link.obeys = false;
    ToolRun reset = RunTool({"reset", "--mac", kMac1, "--confirm", "1", "--wait", "500"});
    EXPECT_EQ(reset.status, kExitNoDevice);
    EXPECT_EQ(reset.out, std::string("factory-reset command sent to ") + kMac1 +
                             "\nnot confirmed within 1 s\n");

    // 0 and 3601 lie just outside the accepted range of 1 to 3600 seconds.
    for (const char* bad : {"0", "3601", "x"}) {
        const int before = link.searches;
        EXPECT_EQ(RunTool({"reboot", "--mac", kMac1, "--confirm", bad}).status, kExitError);
        EXPECT_EQ(link.searches, before);
    }
}

// --confirm is time, however short or long the windows: a search costs more
// than its window (here 40 ms, as the engine's two requests take), and no
// window runs past the limit.
TEST_F(LiveCommandsTest, ConfirmEndsWhenItsTimeIsOver)
{
    struct Case
    {
        std::vector<std::string> args;
        std::uint32_t waitMs;
        std::uint32_t seconds;
        std::string lastLine;
    };
    // With a window of 1 ms a search takes 41 ms, so 1 s is over after 25 searches (1025 ms).
    // Counting windows alone would allow 1000 searches, or 41 s. The reset case is the opposite:
    // its window of 3000 ms has to be cut to the 1000 ms left.
    const std::vector<Case> cases = {
        {{"set", "--mac", kMac2, "--ip", "198.18.1.60"}, 1, 1, "not confirmed within 1 s"},
        {{"batch", "--mac", std::string(kMac1) + "," + kMac2, "--dhcp"},
         1,
         2,
         std::string(kMac2) + ": not confirmed within 2 s"},
        {{"reboot", "--mac", kMac2}, 1, 1, "not confirmed within 1 s"},
        {{"reset", "--mac", kMac1}, 3000, 1, "not confirmed within 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        link = ScriptedLink();
        SetUp();
        link.obeys = false;
        // More searches than a run can make, so a rebooted device does not answer again before the
        // limit.
        link.silentSearchesAfterCommand = 1'000'000;
        link.searchCostMs = 40;
        std::vector<std::string> args = c.args;
        args.insert(args.end(),
                    {"--wait", std::to_string(c.waitMs), "--confirm", std::to_string(c.seconds)});
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitNoDevice) << run.err;
        const std::string out = run.out.substr(0, run.out.size() - 1);
        EXPECT_EQ(out.substr(out.rfind('\n') + 1), c.lastLine) << run.out;
        // The search before sending, then searches for the whole time; the
        // last may start just before the end.
        const std::int64_t before = c.waitMs + 40;
        // A new link's clock starts at zero, so the time since its epoch is what all searches of
        // this run took together.
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(link.clock.time_since_epoch())
                .count();
        EXPECT_GE(elapsed, before + c.seconds * 1000);
        // The 41 ms are one search begun at the last moment: 1 ms of window and 40 ms of cost.
        EXPECT_LE(elapsed, before + c.seconds * 1000 + 41);
    }
}

} // namespace
} // namespace ostrell::cli
