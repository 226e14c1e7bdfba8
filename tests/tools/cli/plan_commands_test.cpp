// 'plan check' and 'plan apply' against a link without a network whose
// devices take the settings they are sent (all but one, which ignores
// them): what goes out and in which order, the outcomes, the report, the
// exit statuses, and that every refusal comes before the first command.
#include "cli/cli_app.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "fake_device_link.h"
#include "site_plan/plan_reader.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

// A text that does not occur in normal output, since RunTool looks for it in everything the tool
// prints.
constexpr const char* kPassword = "Pw-31415";

// The name ends in the last two characters of the MAC ("cam 01"), which lets tests see that a row
// was matched to its device. The MAC therefore needs at least two characters.
DeviceInfo MakeDevice(const std::string& mac, const std::string& ip)
{
    DeviceInfo device;
    device.SetMacAddress(mac);
    device.SetDeviceNameBytes("cam " + mac.substr(mac.size() - 2));
    device.SetIpAddress(ip);
    device.SetSubnetMask("255.255.255.0");
    device.SetDefaultGateway("198.18.1.1");
    device.SetPrimaryDns("198.18.1.2");
    device.SetSecondaryDns("198.18.1.3");
    // A mark in the bytes behind the short address text. A tool that rebuilt the field from its
    // text would lose it; the apply test looks for it in what was sent.
    device.Bytes()[DeviceInfo::kIpAddressOffset + 40] = 0xA2;
    return device;
}

// Devices that take what they are sent, except the MACs in `ignoring`.
class ObeyingLink : public testing_support::FakeDeviceLink
{
public:
    // A command to one of these is recorded and counts as sent, but the settings stay as they
    // were. For a MAC in refusedMacs the send itself fails.
    std::vector<std::string> ignoring;

    SendOutcome SendSetNetwork(std::string_view targetMac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials) override
    {
        // Called first because it records the command, whose settings are read back from `sent`
        // below.
        const SendOutcome outcome =
            FakeDeviceLink::SendSetNetwork(targetMac, settings, credentials);
        for (DeviceInfo& device : devices) {
            // A refused command must leave the device alone, or the next search would show
            // settings that did not go out.
            if (outcome.Sent() && device.MacAddress() == targetMac &&
                std::find(ignoring.begin(), ignoring.end(), targetMac) == ignoring.end()) {
                device = sent.back().SettingsOf(device);
            }
        }
        return outcome;
    }
};

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// `files` stands in for the disk, for the plans read as well as the reports written, so a test can
// look at a report or change a plan between runs. The link keeps its devices, commands and clock
// from one run to the next.
class PlanCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        passwords.environmentValue = kPassword;
        link.devices = {MakeDevice("02:00:00:00:00:01", "198.18.1.51"),
                        MakeDevice("02:00:00:00:00:02", "198.18.1.52"),
                        MakeDevice("02:00:00:00:00:03", "198.18.1.53")};
        files["site.csv"] = "mac,ip,dhcp\n"
                            "02:00:00:00:00:01,198.18.1.61,\n"
                            "02:00:00:00:00:02,198.18.1.62,off\n"
                            "02:00:00:00:00:03,198.18.1.53,\n";
    }

    // Runs the tool with the link, the clock and the files all in memory, and checks each run for
    // a leaked password. A pause is noted but does not move the clock, so time limits see the
    // searches alone.
    ToolRun RunTool(std::vector<std::string> args)
    {
        std::ostringstream out;
        std::ostringstream err;
        CliContext context{link,
                           out,
                           err,
                           passwords,
                           [this](std::uint32_t ms) { pauses.push_back(ms); },
                           {},
                           [this](const std::string& path) {
                               const auto found = files.find(path);
                               // A path that is not in the map is parsed as an empty text, which
                               // is why a missing plan is reported as empty.
                               return found == files.end() ? ParsePlan(path, "")
                                                           : ParsePlan(path, found->second);
                           },
                           [this](const std::string& path, const std::string& text) {
                               // Fails at the first write, which is the preview, and so before a
                               // command goes out.
                               if (path.starts_with("/readonly/")) {
                                   throw CliError("the report " + path + " could not be written");
                               }
                               // Room for the preview, none for the outcomes.
                               if (path.starts_with("/full/") && files.contains(path)) {
                                   throw CliError("the report " + path +
                                                  " could not be written: No space left on "
                                                  "device");
                               }
                               // Replaces the earlier text, so after a complete run the preview is
                               // gone and the outcomes are there.
                               files[path] = text;
                           }};
        context.steadyNow = [this] { return link.clock; };
        const int status = RunCli(args, context);
        const ToolRun run{status, out.str(), err.str()};
        // Checked here so that each test covers it, whatever it runs.
        EXPECT_EQ(run.out.find(kPassword), std::string::npos);
        EXPECT_EQ(run.err.find(kPassword), std::string::npos);
        return run;
    }

    // Kind and target in the order of sending, so that a comparison covers the order and any
    // command too many.
    std::vector<std::string> SentMacs() const
    {
        std::vector<std::string> macs;
        for (const auto& command : link.sent) {
            macs.push_back(command.kind + " " + command.targetMac);
        }
        return macs;
    }

    ObeyingLink link;
    PasswordSources passwords;
    // One entry for each pause, where a sum would hide how many there were.
    std::vector<std::uint32_t> pauses;
    std::map<std::string, std::string> files;
};

TEST_F(PlanCommandsTest, CheckPreviewsAndSendsNothing)
{
    // No device has this MAC, so the row is well formed but not found, and that alone turns the
    // status into kExitNoDevice.
    files["site.csv"] += "02:00:00:00:00:09,198.18.1.69,\n";
    ToolRun run = RunTool({"plan", "check", "site.csv", "--interface", "198.18.1.1", "--wait",
                           "500", "--format", "json"});
    EXPECT_EQ(run.status, kExitNoDevice) << run.err;
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(link.searches, 1);
    EXPECT_EQ(link.lastInterface, "198.18.1.1");
    EXPECT_EQ(link.lastWindowMs, 500u);
    const nlohmann::json rows = nlohmann::json::parse(run.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["status"], "ready");
    // The plan has no name column, so the name comes from the device's answer.
    EXPECT_EQ(rows[0]["name"], "cam 01");
    EXPECT_EQ(rows[2]["status"], "unchanged");
    EXPECT_EQ(rows[3]["status"], "not found");
    // The counts cover all four rows: 2 + 1 + 1.
    EXPECT_EQ(run.err, "site.csv: 2 ready, 1 unchanged, 1 not found, 0 invalid, 0 conflict\n");

    // One column besides the MAC: the preview has to list that one change and leave the other
    // fields out.
    files["ok.csv"] = "mac,dns2\n02:00:00:00:00:01,8.8.8.8\n";
    run = RunTool({"plan", "check", "ok.csv"});
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find("ready   dns2 198.18.1.3 -> 8.8.8.8"), std::string::npos) << run.out;
}

TEST_F(PlanCommandsTest, ApplySendsReadyRowsInOrderVerifiesAndReports)
{
    const ToolRun run = RunTool(
        {"plan", "apply", "site.csv", "--report", "out.json", "--gap", "20", "--wait", "1000"});
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    // The third row asks for what its device has already, so no command goes out for it.
    EXPECT_EQ(SentMacs(), (std::vector<std::string>{"set-network 02:00:00:00:00:01",
                                                    "set-network 02:00:00:00:00:02"}));
    // One gap for each of the two commands, the last included.
    EXPECT_EQ(pauses, (std::vector<std::uint32_t>{20, 20}));
    // The device's own block with the row's address: bytes past the edited
    // part of the field go back as they came.
    const DeviceInfo sent = link.sent[0].SettingsOf(MakeDevice("02:00:00:00:00:01", "x"));
    EXPECT_EQ(sent.IpAddress(), "198.18.1.61");
    EXPECT_EQ(sent.Bytes()[DeviceInfo::kIpAddressOffset + 40], 0xA2);
    EXPECT_EQ(link.sent[0].credentials.password, kPassword);
    // One search to check, one that confirms both.
    EXPECT_EQ(link.searches, 2);
    const nlohmann::json report = nlohmann::json::parse(files.at("out.json"));
    // The row that was not sent is reported too.
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0]["status"], "confirmed");
    EXPECT_EQ(report[1]["status"], "confirmed");
    EXPECT_EQ(report[2]["status"], "unchanged");
    EXPECT_NE(run.err.find("[1/2] line 2 02:00:00:00:00:01: ip 198.18.1.51 -> 198.18.1.61: sent"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("site.csv: 2 confirmed, 0 not confirmed, 0 refused, 0 skipped, "
                           "1 unchanged, 0 not found"),
              std::string::npos)
        << run.err;

    // The same plan again: every row is unchanged and nothing goes out.
    link.sent.clear();
    // This depends on the link having stored the new settings in the first run: the device at .51
    // now answers with .61, as the plan asks.
    const ToolRun again = RunTool({"plan", "apply", "site.csv"});
    EXPECT_EQ(again.status, kExitSuccess) << again.err;
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(PlanCommandsTest, DevicesThatIgnoreOrRefuseEndTheRunWithStatusOne)
{
    // One device takes the command without acting on it and the next cannot be sent to. The two
    // must come out as different outcomes in the report.
    link.ignoring = {"02:00:00:00:00:01"};
    link.refusedMacs = {"02:00:00:00:00:02"};
    const ToolRun run = RunTool({"plan", "apply", "site.csv", "--report", "out.csv", "--wait",
                                 "1000", "--verify-timeout", "3"});
    EXPECT_EQ(run.status, kExitNoDevice);
    // The check's search, then the verification: three windows of one second.
    EXPECT_EQ(link.searches, 4);
    const std::string& csv = files.at("out.csv");
    // A report row starts with its line in the plan, hence 2 for the first device.
    EXPECT_NE(csv.find("\n2,02:00:00:00:00:01,cam 01,not confirmed,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n3,02:00:00:00:00:02,cam 02,refused,ip 198.18.1.52 -> 198.18.1.62,could "
                       "not be sent: the system refused to send it: Operation not permitted,"),
              std::string::npos)
        << csv;
}

// --verify-timeout is time, however short the windows: a search costs more
// than its window (here 40 ms, as the engine's two requests take).
TEST_F(PlanCommandsTest, VerificationEndsWhenItsTimeIsOver)
{
    // A single device that does not change keeps the verification going until its time is over.
    link.ignoring = {"02:00:00:00:00:01"};
    link.searchCostMs = 40;
    const ToolRun run =
        RunTool({"plan", "apply", "site.csv", "--wait", "1", "--verify-timeout", "1"});
    EXPECT_EQ(run.status, kExitNoDevice) << run.err;
    // The check's search, then searches for one second; the last may start
    // just before the end.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(link.clock.time_since_epoch());
    // One search takes 1 + 40 = 41 ms. After the check, 25 of them make 1025 ms, so the run ends
    // at 1066 ms, between 1041 and 1082. Counting 1 ms windows alone would take 1000 searches, or
    // 41 s.
    EXPECT_GE(elapsed.count(), 41 + 1000);
    EXPECT_LE(elapsed.count(), 41 + 1000 + 41);
}
TEST_F(PlanCommandsTest, BlockedRowsStopTheRunUnlessSkipped)
{
    files["site.csv"] += "02:00:00:00:00:09,1.2.3.4.5,\n02:00:00:00:00:01,,on\n";
    ToolRun run = RunTool({"plan", "apply", "site.csv", "--report", "out.csv"});
    EXPECT_EQ(run.status, kExitError);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_NE(run.err.find("ostrell-cli: site.csv: line 5: invalid: column 'ip': '1.2.3.4.5' is "
                           "not a valid IPv4 address\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ostrell-cli: site.csv: line 6: conflict: column 'mac': the same "
                           "device is named on line 2\n"),
              std::string::npos)
        << run.err;
    // The report is written even though the run was refused, so the reasons can be read there as
    // well.
    EXPECT_NE(files.at("out.csv").find(",invalid,"), std::string::npos);

    run = RunTool({"plan", "apply", "site.csv", "--skip-invalid", "--report", "out.csv"});
    // Skipped rows keep the run from counting as a full success.
    EXPECT_EQ(run.status, kExitNoDevice);
    EXPECT_EQ(SentMacs(), (std::vector<std::string>{"set-network 02:00:00:00:00:02"}));
    EXPECT_NE(files.at("out.csv").find("\n5,02:00:00:00:00:09,,skipped,,column 'ip': "),
              std::string::npos)
        << files.at("out.csv");
}

TEST_F(PlanCommandsTest, AMacHeardInTwoWaysIsAConflict)
{
    // The plan is correct here; the doubt comes from the search. The row is held back like a
    // conflict within the plan, and the other ready row still goes out.
    link.macConflicts = {"02:00:00:00:00:02"};
    const ToolRun run = RunTool({"plan", "apply", "site.csv", "--skip-invalid"});
    EXPECT_EQ(run.status, kExitNoDevice) << run.err;
    EXPECT_EQ(SentMacs(), (std::vector<std::string>{"set-network 02:00:00:00:00:01"}));
    EXPECT_NE(run.out.find("the device's answers disagree (MAC conflict)"), std::string::npos)
        << run.out;
}

// The outcomes' report cannot be written after the preview was (a full
// disk): the counts still come, and the status and message say whether
// commands went out and where their outcome can be read.
TEST_F(PlanCommandsTest, AReportThatFailsAtTheEndKeepsTheCountsAndTellsWhatWasSent)
{
    // `previewStatus` is a cell that the preview holds. Finding it after the run shows that the
    // failed second write left the first report as it was.
    struct Case
    {
        const char* what;
        std::string plan;
        int status;
        std::string message;
        std::string previewStatus;
    };
    // The two cases differ in whether a command went out before the write failed. If one did, the
    // status is kExitNoDevice and the message points to the outcomes; if none did, it is a plain
    // error.
    const std::vector<Case> cases = {
        {"two rows sent", files.at("site.csv"), kExitNoDevice,
         "ostrell-cli: the report /full/r.csv could not be written: No space left on device; "
         "commands were sent: each row's outcome is in the table on standard output and the "
         "lines above, and the report file still holds the preview written before sending\n",
         ",ready,"},
        {"every row unchanged", "mac,ip\n02:00:00:00:00:03,198.18.1.53\n", kExitError,
         "ostrell-cli: the report /full/r.csv could not be written: No space left on device; "
         "nothing was sent\n",
         ",unchanged,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case moves two devices to new addresses, so they are set up again. This also
        // restores site.csv, so the plan of the case has to be put in afterwards. Sent commands
        // and the report are not reset by SetUp and are cleared separately.
        SetUp();
        link.sent.clear();
        files.erase("/full/r.csv");
        files["site.csv"] = c.plan;
        const ToolRun run =
            RunTool({"plan", "apply", "site.csv", "--report", "/full/r.csv", "--gap", "0"});
        EXPECT_EQ(run.status, c.status) << run.err;
        // Stops the test if the output is shorter than the message; the subtraction below would
        // otherwise wrap around.
        ASSERT_GE(run.err.size(), c.message.size());
        // Compared at the end of the output, since progress and counts come before it.
        EXPECT_EQ(run.err.substr(run.err.size() - c.message.size()), c.message) << run.err;
        // The counts come before the message, as in any run.
        EXPECT_NE(run.err.find("site.csv: " + std::to_string(c.status == kExitNoDevice ? 2 : 0) +
                               " confirmed, 0 not confirmed"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find(c.status == kExitNoDevice ? "confirmed" : "unchanged"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(files.at("/full/r.csv").find(c.previewStatus), std::string::npos)
            << "the preview is what the report holds";
    }
}

TEST_F(PlanCommandsTest, RefusalsBeforeAnythingIsSent)
{
    files["bad.csv"] = "mac,ipaddr\n02:00:00:00:00:01,198.18.1.61\n";
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
        // 0 for what can be refused from the arguments and the plan alone. The unwritable report
        // has 1, because the preview needs the answers of a search before it can be written.
        int searches;
    };
    // A report named like the plan or the password file must be refused before the write that
    // would replace that file.
    const std::vector<Case> cases = {
        {{"plan", "apply", "bad.csv"},
         "ostrell-cli: bad.csv: line 1: column 'ipaddr': unknown column 'ipaddr'; the known "
         "columns are mac, ip,",
         0},
        {{"plan", "check", "missing.csv"}, "ostrell-cli: missing.csv: is empty", 0},
        {{"plan", "apply"}, "ostrell-cli: plan apply: give the plan FILE", 0},
        {{"plan", "check", "a.csv", "b.csv"},
         "ostrell-cli: plan check: unexpected argument 'b.csv'",
         0},
        {{"plan"}, "ostrell-cli: plan: give check or apply", 0},
        {{"plan", "run", "site.csv"}, "ostrell-cli: unknown command 'plan run'", 0},
        {{"plan", "apply", "site.csv", "--report", "out.txt"},
         "ostrell-cli: --report 'out.txt': the file name must end in .csv or .json",
         0},
        {{"plan", "apply", "site.csv", "--gap", "-1"},
         "ostrell-cli: --gap '-1' is not a number",
         0},
        {{"plan", "apply", "site.csv", "--verify-timeout", "0"},
         "ostrell-cli: --verify-timeout '0' is not a number of seconds from 1 to 3600",
         0},
        {{"plan", "check", "site.csv", "--format", "xml"},
         "ostrell-cli: --format 'xml' is not one of",
         0},
        {{"plan", "apply", "site.csv", "--report", "site.csv"},
         "ostrell-cli: --report 'site.csv' is the plan itself; nothing was sent",
         0},
        {{"plan", "apply", "site.csv", "--report", "pw.csv", "--password-file", "pw.csv"},
         "ostrell-cli: --report 'pw.csv' is the password file; nothing was sent",
         0},
        {{"plan", "apply", "site.csv", "--report", "/readonly/r.csv"},
         "ostrell-cli: the report /readonly/r.csv could not be written",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The link is shared by all cases, so the count starts again for each.
        link.searches = 0;
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, kExitError);
        // rfind with position 0 matches at the start and nowhere else, so a message may be given
        // by its beginning.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(link.searches, c.searches);
        EXPECT_TRUE(link.sent.empty());
    }
}

// Two devices whose MAC texts differ only by a leading ': the search's CSV
// tells them apart, and the row of one, edited and applied alone, goes to
// that device and not to the other.
TEST_F(PlanCommandsTest, AnExportedRowEditedGoesToItsOwnDeviceOnly)
{
    // The second MAC is the first with a quote before it. If the reader took off one quote too
    // many, the second device's row would name the first device.
    link.devices = {MakeDevice("-02:00:00:00:00:09", "198.18.1.59"),
                    MakeDevice("'-02:00:00:00:00:09", "198.18.1.60")};
    const ToolRun search = RunTool({"search", "--format", "csv"});
    ASSERT_EQ(search.status, 0) << search.err;
    const std::size_t header = search.out.find('\n');
    // The second device's row, by its address; the export guards its MAC once more.
    const std::size_t row = search.out.find(",false,198.18.1.60,");
    ASSERT_NE(row, std::string::npos) << search.out;
    const std::size_t rowStart = search.out.rfind('\n', row) + 1;
    // From the start of the row up to and including its line end.
    std::string line = search.out.substr(rowStart, search.out.find('\n', row) + 1 - rowStart);
    // The MAC has one quote and the export adds another. Reading the plan has to take off exactly
    // one.
    EXPECT_NE(line.find(",''-02:00:00:00:00:09,"), std::string::npos) << line;
    // `row` counts from the start of the whole export, so the start of the line is subtracted. The
    // 6 characters of ",false" give way to ",true", which switches DHCP on.
    line.replace(row - rowStart, 6, ",true");
    // The header with its line end and the one edited row form a complete plan.
    files["edited.csv"] = search.out.substr(0, header + 1) + line;

    const ToolRun run = RunTool({"plan", "apply", "edited.csv"});
    EXPECT_EQ(SentMacs(), (std::vector<std::string>{"set-network '-02:00:00:00:00:09"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // Both devices are checked, as a command to the wrong one would show in the first device's
    // settings.
    EXPECT_TRUE(link.devices[1].DhcpEnabled());
    EXPECT_FALSE(link.devices[0].DhcpEnabled());
}

} // namespace
} // namespace ostrell::cli
