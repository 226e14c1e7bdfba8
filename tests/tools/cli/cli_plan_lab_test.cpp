// 'plan check' and 'plan apply' end to end in the network lab, against a
// simulator with a device that takes its change and one that ignores
// commands: the check sends no command at all (counted at the simulator),
// the run confirms what took, reports what did not, skips the invalid row
// and finds no absent device, and the same plan again sends nothing.
#include "cli_process.h"
#include "lab_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ostrell::cli::lab {
namespace {

using testing_support::ProcessResult;
using testing_support::RunProgram;

constexpr const char* kPassword = "Pw-27182";
constexpr const char* kObeys = "02:00:00:00:00:11";
constexpr const char* kIgnores = "02:00:00:00:00:12";
constexpr const char* kThird = "02:00:00:00:00:13";
constexpr const char* kAbsent = "02:00:00:00:00:19";
constexpr const char* kWait = "800";
// The kinds that count as commands. Search requests are left out, since a check has to search and
// may still claim to have sent nothing.
const std::vector<std::string> kCommandKinds = {"set-network", "factory-reset", "reboot"};

// Starts one simulator with three devices for each test and keeps all files of the test in one
// directory. Commands are counted at the simulator and not taken from the program's own report.
class CliPlanLabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        OSTRELL_SKIP_UNLESS_IN_LAB();
        const nlohmann::json common = {{"mask", "255.255.255.0"}, {"gateway", "198.18.1.1"},
                                       {"dns1", "198.18.1.2"},    {"dns2", "198.18.1.3"},
                                       {"password", kPassword},   {"dhcp", 0}};
        nlohmann::json devices = nlohmann::json::array();
        for (const auto& [mac, ip] : std::vector<std::pair<std::string, std::string>>{
                 {kObeys, "198.18.1.61"}, {kIgnores, "198.18.1.62"}, {kThird, "198.18.1.63"}}) {
            nlohmann::json device = common;
            device.update({{"mac", mac}, {"ip", ip}});
            devices.push_back(device);
        }
        // Index 1 is kIgnores, by the order of the list above; a device added before it would move
        // the setting to another one.
        devices[1]["ignores_commands"] = 1;
        m_directory = UniqueTempPath("ostrell-plan");
        std::filesystem::create_directories(m_directory);
        const std::string fleet =
            WriteFile("fleet.json", nlohmann::json{{"devices", devices}}.dump());
        m_sim = std::make_unique<DevSim>(
            LabEnv::ADeviceNamespaces().at(0),
            std::vector<std::string>{"--config", DevSimPath(fleet), "--quiet"});
        ASSERT_TRUE(m_sim->Running()) << m_sim->Output();
    }

    void TearDown() override
    {
        // The simulator goes first, since its configuration lies in the directory removed next.
        m_sim.reset();
        // The path is still empty when SetUp ended before choosing one.
        if (!m_directory.empty()) {
            std::filesystem::remove_all(m_directory);
        }
    }

    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = m_directory / name;
        // Binary mode keeps the CRLF and GB18030 bytes exactly as given. The stream closes at the
        // end of the statement, so the text is complete before another program opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Checks on every run that the password appears in neither output, whatever the test is about.
    // The exit status is left to the caller.
    ProcessResult Cli(std::vector<std::string> arguments)
    {
        ProcessResult result =
            RunProgram(LabEnv::BinDir() + "/ostrell-cli", arguments,
                       {"LANG=C.UTF-8", std::string("OSTRELL_PASSWORD=") + kPassword});
        EXPECT_EQ(result.out.find(kPassword), std::string::npos) << result.out;
        EXPECT_EQ(result.err.find(kPassword), std::string::npos) << result.err;
        return result;
    }

    // The sum since the simulator started, never set back, so a test can compare it before and
    // after a run.
    std::size_t CommandsReceived() const
    {
        std::size_t count = 0;
        for (const std::string& kind : kCommandKinds) {
            count += m_sim->Received(kind).size();
        }
        return count;
    }

    std::filesystem::path m_directory;
    std::unique_ptr<DevSim> m_sim;
};

// The plan as a spreadsheet on a Chinese Windows system saves it: GB18030,
// CRLF, a name column that is ignored.
std::string SitePlan()
{
    return std::string("name,mac,ip,gateway\r\n") + "\xC3\xC5," + kObeys +
           ",198.18.1.71,198.18.1.1\r\n" + "cam," + kIgnores + ",198.18.1.72,\r\n" + "cam," +
           kAbsent + ",198.18.1.79,\r\n" + "cam," + kThird + ",198.18.1.300,\r\n";
}

// Leaves out the order of the rows, and a second row with the same MAC would replace the first. A
// row without either field makes at() throw, which fails the test.
std::map<std::string, std::string> StatusesByMac(const nlohmann::json& report)
{
    std::map<std::string, std::string> statuses;
    for (const auto& row : report) {
        statuses[row.at("mac").get<std::string>()] = row.at("status").get<std::string>();
    }
    return statuses;
}

// Checks a plan that holds ready, absent and invalid rows together. The simulator must have seen a
// search and no command.
TEST_F(CliPlanLabTest, CheckSendsNoCommand)
{
    const std::string plan = WriteFile("site.csv", SitePlan());
    const ProcessResult check = Cli({"plan", "check", plan, "--interface", LabEnv::AAddress(),
                                     "--wait", kWait, "--format", "json"});
    EXPECT_EQ(check.status, 1) << check.err;
    const auto statuses = StatusesByMac(nlohmann::json::parse(check.out));
    // kThird is running in the simulator, yet its row is "invalid" and not "ready": the fault in
    // the row decides.
    EXPECT_EQ(
        statuses,
        (std::map<std::string, std::string>{
            {kObeys, "ready"}, {kIgnores, "ready"}, {kAbsent, "not found"}, {kThird, "invalid"}}));
    EXPECT_NE(check.err.find("is not UTF-8 and was read as GB18030"), std::string::npos)
        << check.err;
    // Shows that the program's requests do reach this simulator and are recorded; without it a
    // count of zero would prove nothing.
    EXPECT_FALSE(m_sim->WaitForReceived("search-request", 1).empty());
    EXPECT_EQ(CommandsReceived(), 0u);
}

// The report never goes through a symbolic link, into a pipe or over the
// password file (here by another name): the run stops before anything is
// sent, with the reason, and every file is as it was.
TEST_F(CliPlanLabTest, AReportThatWouldWriteOverAnotherFileStopsTheRunFirst)
{
    // The single row is valid and would change kObeys, so the report path is the only thing that
    // can stop the run.
    const std::string plan =
        WriteFile("site.csv", std::string("mac,ip\n") + kObeys + ",198.18.1.71\n");
    const std::string victim = WriteFile("victim.txt", "not a report\n");
    const std::string password = WriteFile("pw.txt", std::string(kPassword) + "\n");
    std::filesystem::create_symlink(victim, m_directory / "link.csv");
    // A hard link is the same file under a second name, so comparing the two paths as text would
    // not reveal it.
    std::filesystem::create_hard_link(password, m_directory / "pw.csv");
    const std::string pipe = (m_directory / "pipe.json").string();
    // Nothing reads from this pipe. Opening it for writing in the usual way would block, so the
    // program must find out what it is beforehand.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case
    {
        std::string report;
        std::vector<std::string> more;
        std::string message;
    };
    const std::string link = (m_directory / "link.csv").string();
    const std::string passwordAgain = (m_directory / "pw.csv").string();
    const std::vector<Case> cases = {
        {link, {}, "the report " + link + " is a symbolic link; it is not written through"},
        {pipe, {}, "the report " + pipe + " is not a regular file (a pipe, device or folder)"},
        {passwordAgain,
         {"--password-file", password},
         "--report '" + passwordAgain + "' is the password file; nothing was sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        std::vector<std::string> arguments = {
            "plan",   "apply", plan, "--report", c.report, "--interface", LabEnv::AAddress(),
            "--wait", kWait};
        // Only the last case names a password file; the others use the password from the
        // environment.
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const ProcessResult run = Cli(arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        // The program's name and the newline are part of the match, so the message has to be a
        // whole line.
        EXPECT_NE(run.err.find("ostrell-cli: " + c.message + "\n"), std::string::npos) << run.err;
    }
    // Read back after all the runs, to show that the file was neither replaced nor emptied through
    // the link.
    std::ifstream victimFile(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victimFile), {}), "not a report\n");
    std::ifstream passwordFile(password);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(passwordFile), {}),
              std::string(kPassword) + "\n");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(CommandsReceived(), 0u);
}

// Applies one plan three ways: blocked by its invalid row, run with that row skipped, and again
// with only the part that took. The simulator's command count goes from 0 to 2 and stays there.
TEST_F(CliPlanLabTest, ApplyConfirmsReportsAndSendsNothingTheSecondTime)
{
    const std::string plan = WriteFile("site.csv", SitePlan());
    // The report exists beforehand as an empty regular file, so this also shows that such a file
    // may be written over.
    const std::string reportPath = WriteFile("report.json", "");
    const std::vector<std::string> common = {"--interface", LabEnv::AAddress(), "--wait", kWait};

    // Without --skip-invalid the invalid row stops everything.
    std::vector<std::string> args = {"plan", "apply", plan};
    args.insert(args.end(), common.begin(), common.end());
    const ProcessResult blocked = Cli(args);
    EXPECT_EQ(blocked.status, 2) << blocked.err;
    EXPECT_NE(blocked.err.find("line 5: invalid: column 'ip': '198.18.1.300' is not a valid IPv4 "
                               "address"),
              std::string::npos)
        << blocked.err;
    EXPECT_EQ(CommandsReceived(), 0u);

    // Extends the blocked command line, so the two runs differ only in these options.
    args.insert(args.end(),
                {"--skip-invalid", "--gap", "20", "--verify-timeout", "3", "--report", reportPath});
    const ProcessResult run = Cli(args);
    EXPECT_EQ(run.status, 1) << run.err;
    std::ifstream reportFile(reportPath);
    const auto statuses = StatusesByMac(nlohmann::json::parse(reportFile));
    // kIgnores was sent its change and kept its old settings, so only looking at the device again
    // can tell it from kObeys.
    EXPECT_EQ(statuses, (std::map<std::string, std::string>{{kObeys, "confirmed"},
                                                            {kIgnores, "not confirmed"},
                                                            {kAbsent, "not found"},
                                                            {kThird, "skipped"}}));
    // One command each for the two rows that are valid and present, in the order of the plan; the
    // absent and the skipped row get none.
    const auto sets = m_sim->Received("set-network");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].targetMac, kObeys);
    EXPECT_EQ(sets[1].targetMac, kIgnores);
    // Equal to the number of set-network commands, so no reboot or factory reset was sent besides.
    EXPECT_EQ(CommandsReceived(), 2u);

    // The part that took, applied again: every row unchanged, nothing sent.
    const std::string done =
        WriteFile("done.csv", std::string("mac,ip,gateway\n") + kObeys + ",198.18.1.71,\n");
    std::vector<std::string> again = {"plan", "apply", done};
    again.insert(again.end(), common.begin(), common.end());
    const ProcessResult rerun = Cli(again);
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_NE(rerun.err.find("0 confirmed, 0 not confirmed, 0 refused, 0 skipped, 1 unchanged"),
              std::string::npos)
        << rerun.err;
    // Still the two from the earlier run, as the count covers the simulator's whole life.
    EXPECT_EQ(CommandsReceived(), 2u);
}

} // namespace
} // namespace ostrell::cli::lab
