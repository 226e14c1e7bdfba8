// A plan's run to one outcome per row: sends that went out and were
// confirmed or not, refused sends, a cancel, and the rows that never go out;
// then the report of the run in its three forms.
#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_report.h"
#include "site_plan/plan_run.h"
#include "site_plan/plan_words.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ostrell {
namespace {

// Plays a plan against five listed devices without any network: CSV text is parsed and checked,
// the tests tell the run by hand which sends went out or were refused, and made-up search answers
// decide what was confirmed. Rows are named by their index in the plan throughout, and that index
// leads through the check to a device index, so the order of the CSV rows and of the device list
// matters. The same fixture then feeds the report of the finished run and the preview made from
// the check alone.
ListedDevice Listed(const std::string& mac, const std::string& ip)
{
    ListedDevice listed;
    listed.info.SetDeviceNameBytes("Cam " + mac.substr(mac.size() - 1));
    listed.info.SetIpAddress(ip);
    listed.info.SetSubnetMask("255.255.255.0");
    listed.info.SetDefaultGateway("198.18.1.1");
    listed.info.SetPrimaryDns("198.18.1.2");
    listed.info.SetSecondaryDns("8.8.8.8");
    listed.info.SetMacAddress(mac);
    return listed;
}

// Four ready rows, one unchanged, one not found, one invalid.
struct Fixture
{
    std::vector<ListedDevice> devices = {
        Listed("02:01", "198.18.1.51"), Listed("02:02", "198.18.1.52"),
        Listed("02:03", "198.18.1.53"), Listed("02:04", "198.18.1.54"),
        Listed("02:05", "198.18.1.55")};
    Plan plan = *ParsePlan("plan.csv", "mac,ip\n02:01,198.18.1.61\n02:02,198.18.1.62\n"
                                       "02:03,198.18.1.63\n02:04,198.18.1.64\n02:05,198.18.1.55\n"
                                       "02:09,198.18.1.69\n02:01x,1.2.3.4.5\n0:0,300.1.1.1\n")
                     .plan;
    PlanRun run{CheckPlan(plan.rows, devices)};
};

// The answers of a search after the run, where the devices in `took` show
// their change.
std::vector<DeviceInfo> Answers(const Fixture& fixture, const std::vector<std::size_t>& took)
{
    // Starts from what the devices showed before the run, so a device whose row is not in `took`
    // answers with its old settings.
    std::vector<DeviceInfo> answers;
    for (const ListedDevice& listed : fixture.devices) {
        answers.push_back(listed.info);
    }
    // A row given here must have found a device, because its index is dereferenced. The whole
    // record is replaced by the row's target, not just the address.
    for (const std::size_t row : took) {
        answers[*fixture.run.check().rows[row].device] = fixture.run.check().rows[row].target;
    }
    return answers;
}

std::vector<std::string> OutcomeTexts(const PlanRun& run)
{
    std::vector<std::string> texts;
    for (const RowResult& result : run.Results()) {
        // An outcome without a reason gives the bare word, so "confirmed" stands without a colon
        // in the expected lists.
        const std::string reason = OutcomeReason(result);
        texts.push_back(OutcomeWord(result.outcome) + (reason.empty() ? "" : ": " + reason));
    }
    return texts;
}

TEST(PlanRun, EveryRowEndsWithOneOutcome)
{
    Fixture fixture;
    PlanRun& run = fixture.run;
    // Row 4 is unchanged and rows 5 to 7 have no valid change to send, which leaves the first
    // four.
    ASSERT_EQ(run.RowsToSend(), (std::vector<std::size_t>{0, 1, 2, 3}));
    run.Sent(0);
    run.Sent(1);
    run.Refused(2, "the system refused to send it: Operation not permitted");
    // Rows 0 to 2 already have their result by now. Row 3 has neither been sent nor refused, so
    // the cancel turns it into a skipped row.
    run.Cancel();
    ASSERT_EQ(run.SentChanges().size(), 2u);
    EXPECT_EQ(run.SentChanges()[1].ip, "198.18.1.62");

    // Answers of a search started before the sends confirm nothing.
    run.CheckAnswers(Answers(fixture, {0, 1}));
    // These answers already show both changes, yet the run still waits, since no search had been
    // started after the sends.
    EXPECT_TRUE(run.Waiting());
    run.SearchStarted();
    run.CheckAnswers(Answers(fixture, {0}));
    // Row 1 is still open. Its result below reads "not confirmed" meanwhile, but that is not
    // final: the later search turns it into confirmed.
    EXPECT_TRUE(run.Waiting());
    EXPECT_EQ(
        OutcomeTexts(run),
        (std::vector<std::string>{
            "confirmed", "not confirmed: no answer showed the change before the verification ended",
            "refused: could not be sent: the system refused to send it: Operation not "
            "permitted",
            "skipped: not sent: the run was cancelled", "unchanged",
            "not found: no device with this MAC address answered the search",
            "skipped: column 'ip': '1.2.3.4.5' is not a valid IPv4 address",
            "skipped: column 'ip': '300.1.1.1' is not a valid IPv4 address"}));
    // A later search still confirms what took longer.
    run.SearchStarted();
    run.CheckAnswers(Answers(fixture, {0, 1}));
    EXPECT_FALSE(run.Waiting());
    EXPECT_EQ(run.Results()[1].outcome, RowOutcome::Confirmed);
}

TEST(PlanReport, FormsOfTheReport)
{
    Fixture fixture;
    PlanRun& run = fixture.run;
    for (const std::size_t row : run.RowsToSend()) {
        run.Sent(row);
    }
    run.SearchStarted();
    // Row 3 is sent but left out of the answers, so one report holds confirmed, not confirmed and
    // unchanged rows together.
    run.CheckAnswers(Answers(fixture, {0, 1, 2}));
    const std::vector<PlanReportRow> report = RunReport(fixture.plan, run, fixture.devices);
    ASSERT_EQ(report.size(), 8u);

    const std::string csv = FormatPlanReport(OutputFormat::Csv, report);
    // The inner find gives the end of the header and the outer one the end of the first row, so
    // both lines are compared with their line breaks.
    EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
              "line,mac,name,status,changes,reason,warnings\n"
              "2,02:01,Cam 1,confirmed,ip 198.18.1.51 -> 198.18.1.61,,\n");
    EXPECT_NE(csv.find("\n8,02:01x,,skipped,,column 'ip': '1.2.3.4.5' is not a valid IPv4 "
                       "address,\n"),
              std::string::npos)
        << csv;

    const nlohmann::json json = nlohmann::json::parse(FormatPlanReport(OutputFormat::Json, report));
    ASSERT_EQ(json.size(), 8u);
    EXPECT_EQ(json[3]["status"], "not confirmed");
    EXPECT_EQ(json[3]["line"], 5);
    EXPECT_EQ(
        json[3]["changes"],
        nlohmann::json::parse(R"([{"field": "ip", "old": "198.18.1.54", "new": "198.18.1.64"}])"));
    EXPECT_EQ(json[4]["status"], "unchanged");
    EXPECT_EQ(json[4]["changes"], nlohmann::json::array());

    // The table's columns line up under their headers.
    const std::string table = FormatPlanReport(OutputFormat::Table, report);
    const std::string header = table.substr(0, table.find('\n'));
    const std::string first = table.substr(header.size() + 1, table.find('\n', header.size() + 1));
    EXPECT_EQ(header.rfind("LINE  MAC", 0), 0u) << table;
    // Equal offsets from the start of the two texts mean that the value begins right under its
    // header.
    EXPECT_EQ(header.find("STATUS"), first.find("confirmed")) << table;
    EXPECT_EQ(header.find("CHANGES"), first.find("ip 198.18.1.51")) << table;
}

TEST(PlanReport, PreviewOfTheCheck)
{
    Fixture fixture;
    const std::vector<PlanReportRow> preview =
        CheckReport(fixture.plan, fixture.run.check(), fixture.devices);
    std::vector<std::string> statuses;
    for (const PlanReportRow& row : preview) {
        statuses.push_back(row.status);
    }
    // Nothing has been sent here, so sendable rows are "ready", and the rows a run reports as
    // skipped for a bad address are "invalid".
    EXPECT_EQ(statuses, (std::vector<std::string>{"ready", "ready", "ready", "ready", "unchanged",
                                                  "not found", "invalid", "invalid"}));
    EXPECT_EQ(preview[0].name, "Cam 1");
    // The name comes from the listed device, and row 5 found none.
    EXPECT_EQ(preview[5].name, "");
}

} // namespace
} // namespace ostrell
