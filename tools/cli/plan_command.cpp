// 'plan check' and 'plan apply': a site plan checked against a search, and
// applied to the ready rows with verification and a report.
#include "addressing/batch_assignment.h"
#include "cli/change_check.h"
#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/credentials.h"
#include "device_export/output_formats.h"
#include "device_export/terminal_safe.h"
#include "platform/replace_file.h"
#include "site_plan/plan_check.h"
#include "site_plan/plan_report.h"
#include "site_plan/plan_run.h"
#include "site_plan/plan_words.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

// Ten minutes.
constexpr std::uint32_t kMaxGapMs = 600000;
constexpr std::uint32_t kDefaultVerifyTimeoutS = 30;
constexpr std::uint32_t kMaxVerifyTimeoutS = 3600;

// Reads a plain decimal number; an empty text, a sign, a space or too many digits gives nullopt.
// Leading zeros count as digits, so "0000500" is refused when six are allowed.
std::optional<std::uint32_t> Digits(const std::string& value, std::size_t maxDigits)
{
    // The lambda takes an unsigned char because std::isdigit is undefined for negative values
    // other than EOF. The length limit keeps std::stoul from overflowing: the callers allow 6 and
    // 4 digits, so at most 999999 gets through.
    const bool digitsOnly =
        !value.empty() && value.size() <= maxDigits &&
        std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!digitsOnly) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::stoul(value));
}

// --gap: the pause after each command, 0 to 600000 ms, by default the batch's.
std::uint32_t GapOption(const CommandLine& commandLine)
{
    const auto value = commandLine.Get("gap");
    if (!value) {
        return kBatchPauseMs;
    }
    const auto ms = Digits(*value, 6);
    // Six digits still let 600001 to 999999 through, so the limit is tested as well. Zero is
    // accepted and means no pause.
    if (!ms || *ms > kMaxGapMs) {
        throw CliError("--gap '" + *value + "' is not a number of milliseconds from 0 to " +
                       std::to_string(kMaxGapMs));
    }
    return *ms;
}

// --verify-timeout: how long to search for the changes, 1 to 3600 s.
std::uint32_t VerifyTimeoutOption(const CommandLine& commandLine)
{
    const auto value = commandLine.Get("verify-timeout");
    if (!value) {
        return kDefaultVerifyTimeoutS;
    }
    const auto seconds = Digits(*value, 4);
    // Unlike the gap, zero is refused here: "0" and "3601" both parse, but lie outside the range.
    if (!seconds || *seconds < 1 || *seconds > kMaxVerifyTimeoutS) {
        throw CliError("--verify-timeout '" + *value + "' is not a number of seconds from 1 to " +
                       std::to_string(kMaxVerifyTimeoutS));
    }
    return *seconds;
}

OutputFormat FormatOption(const CommandLine& commandLine)
{
    const std::string word = commandLine.Get("format").value_or("table");
    const auto format = ParseOutputFormat(word);
    if (!format) {
        throw CliError("--format '" + word + "' is not one of table, json, csv");
    }
    return *format;
}

// Reads the one plan file named on the command line, or throws CliError. Notes about how it was
// read go to the error stream, so that standard output holds nothing but the report.
Plan LoadPlan(const CommandLine& commandLine, CliContext& context)
{
    if (commandLine.arguments.size() != 1 || commandLine.arguments[0].empty()) {
        throw CliError(commandLine.command + ": give the plan FILE (see 'ostrell-cli " +
                       commandLine.command + " --help')");
    }
    if (!context.readPlan) {
        throw CliError(commandLine.command + ": files cannot be read here");
    }
    PlanReadResult read = context.readPlan(commandLine.arguments[0]);
    if (!read.plan) {
        throw CliError(DescribePlanError(read.error) + "; nothing was sent");
    }
    if (const std::string notice = IgnoredColumnsNotice(*read.plan); !notice.empty()) {
        context.err << "ostrell-cli: note: " << notice << '\n';
    }
    if (read.plan->readAsGb18030) {
        context.err << "ostrell-cli: note: " << ControlsAsEscapes(read.plan->file)
                    << " is not UTF-8 and was read as GB18030\n";
    }
    // The plan sits inside a local result, which a return does not move by itself; the explicit
    // move saves a copy of all rows.
    return std::move(*read.plan);
}

// The search's devices with where each answered and whether it answered
// in two ways.
std::vector<ListedDevice> SearchDevices(CliContext& context, const std::string& interfaceAddress,
                                        std::uint32_t waitMs)
{
    const std::vector<FoundDevice> found = context.link.Search(interfaceAddress, waitMs);
    std::vector<ListedDevice> devices;
    devices.reserve(found.size());
    for (const FoundDevice& device : found) {
        // A device with a MAC conflict is kept and marked, not dropped, so that CheckPlan can see
        // the conflict.
        devices.push_back({device.device, device.arrival, device.macConflict});
    }
    // A full list does not show whether more devices answered, so the note also appears when
    // exactly as many as the bound exist.
    if (found.size() >= context.link.RecordBound()) {
        context.err << "ostrell-cli: the search kept its limit of " << context.link.RecordBound()
                    << " devices; rows of devices past it count as not found\n";
    }
    return devices;
}

// Joins two parallel lists, which must have the same length because `counts` is indexed unchecked.
// Words "a", "b" with counts 3, 1 give "plan.csv: 3 a, 1 b".
std::string CountsLine(const std::string& file, const std::vector<std::string>& words,
                       const std::vector<std::size_t>& counts)
{
    std::string line = ControlsAsEscapes(file) + ":";
    for (std::size_t i = 0; i < words.size(); ++i) {
        line += (i == 0 ? " " : ", ") + std::to_string(counts[i]) + " " + words[i];
    }
    return line;
}

std::string CheckCounts(const Plan& plan, const PlanCheck& check)
{
    std::vector<std::string> words;
    std::vector<std::size_t> counts;
    // This list sets both the order of the words and what is counted; a status that is not in it
    // is missing from the line. Statuses with a count of zero are still printed.
    for (const RowStatus status : {RowStatus::Ready, RowStatus::Unchanged, RowStatus::NotFound,
                                   RowStatus::Invalid, RowStatus::Conflict}) {
        words.push_back(StatusWord(status));
        counts.push_back(check.Count(status));
    }
    return CountsLine(plan.file, words, counts);
}

std::string RunCounts(const Plan& plan, const std::vector<RowResult>& results)
{
    std::vector<std::string> words;
    std::vector<std::size_t> counts;
    // Follows the same scheme as CheckCounts, but counts the outcomes of the run, which the caller
    // passes in.
    for (const RowOutcome outcome :
         {RowOutcome::Confirmed, RowOutcome::NotConfirmed, RowOutcome::Refused, RowOutcome::Skipped,
          RowOutcome::Unchanged, RowOutcome::NotFound}) {
        words.push_back(OutcomeWord(outcome));
        counts.push_back(static_cast<std::size_t>(
            std::count_if(results.begin(), results.end(), [outcome](const RowResult& result) {
                return result.outcome == outcome;
            })));
    }
    return CountsLine(plan.file, words, counts);
}

// "plan.csv: line 4: column 'ip': ..." for each row that blocks the plan.
void ReportBlockedRows(const Plan& plan, const PlanCheck& check, std::ostream& err)
{
    for (std::size_t i = 0; i < check.rows.size(); ++i) {
        // The check's rows and the plan's rows share their index, which is how a problem finds its
        // line in the file.
        if (check.rows[i].problem) {
            err << "ostrell-cli: " << ControlsAsEscapes(plan.file) << ": line " << plan.rows[i].line
                << ": " << StatusWord(check.rows[i].status) << ": "
                << ProblemWords(*check.rows[i].problem) << '\n';
        }
    }
}

std::string ChangesText(const RowCheck& row)
{
    std::string text;
    for (const FieldChange& change : row.changes) {
        // Several changes are joined with ", "; a row without changes gives an empty text.
        text += (text.empty() ? "" : ", ") + ChangeWords(change);
    }
    return text;
}

// Sends the ready rows one after another, each followed by the gap.
void SendRows(const Plan& plan, PlanRun& run, const Credentials& credentials, std::uint32_t gapMs,
              CliContext& context)
{
    // The list holds indices into the plan's rows, and the check's rows use the same ones. With
    // indices 0 and 3 the second round has k = 1: it prints "[2/2]" but takes the line and the
    // target from row 3.
    const std::vector<std::size_t>& rows = run.RowsToSend();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowCheck& row = run.check().rows[rows[k]];
        const std::string targetMac = row.target.MacAddress();
        const std::string prefix = "[" + std::to_string(k + 1) + "/" + std::to_string(rows.size()) +
                                   "] line " + std::to_string(plan.rows[rows[k]].line) + " " +
                                   EscapedDeviceText(targetMac) + ": " + ChangesText(row);
        // The command is addressed to the MAC in the row's target and carries that target's
        // settings.
        const SendOutcome outcome =
            context.link.SendSetNetwork(targetMac, row.target.NetworkSettings(), credentials);
        if (outcome.Sent()) {
            // Only rows recorded with Sent are meant to be verified later; a refused row keeps its
            // reason for the report.
            run.Sent(rows[k]);
            context.err << prefix << ": sent\n" << std::flush;
        } else {
            // A row that cannot be sent does not stop the ones after it.
            run.Refused(rows[k], DescribeSendOutcome(outcome));
            context.err << prefix << ": could not be sent: " << DescribeSendOutcome(outcome) << '\n'
                        << std::flush;
        }
        // The pause follows refused rows and the last row too, so verification begins no sooner
        // than one gap after the last command.
        context.pause(gapMs);
    }
}

// Searches until every sent change shows or the timeout is over. A search
// that cannot start ends the verification: what is not confirmed by then
// stays not confirmed.
void Verify(PlanRun& run, const std::string& interfaceAddress, std::uint32_t waitMs,
            std::uint32_t timeoutS, CliContext& context)
{
    SearchDeadline deadline(context, timeoutS);
    // Nothing is sent during verification, so this total holds for all progress lines.
    const std::size_t sent = run.SentChanges().size();
    while (run.Waiting()) {
        // The deadline may give a window different from the usual wait; zero means that the time
        // is used up.
        const std::uint32_t windowMs = deadline.NextWindowMs(waitMs);
        if (windowMs == 0) {
            break;
        }
        // The order within a round is fixed: the run is told of the search before it begins, and
        // gets the answers once it has ended.
        run.SearchStarted();
        std::vector<DeviceInfo> answers;
        try {
            for (const FoundDevice& found : context.link.Search(interfaceAddress, windowMs)) {
                answers.push_back(found.device);
            }
        } catch (const CliError& error) {
            context.err << "ostrell-cli: verification stopped: " << error.what() << '\n';
            // Confirmations from earlier rounds stay in the run, so RunPlanApply can still report
            // them.
            return;
        }
        run.CheckAnswers(answers);
        // Counted anew over all results, so the line shows the total so far and not what this
        // round added.
        std::size_t confirmed = 0;
        for (const RowResult& result : run.Results()) {
            confirmed += result.outcome == RowOutcome::Confirmed ? 1 : 0;
        }
        context.err << "verify: " << confirmed << " of " << sent << " changes confirmed\n"
                    << std::flush;
    }
}

// The report takes its name's place twice; that must not be a file the run
// reads.
void RefuseReportOverInput(const std::string& reportPath, const Plan& plan,
                           const CommandLine& commandLine)
{
    const std::string name = "--report '" + ControlsAsEscapes(reportPath) + "'";
    // Compares the files and not the path texts, as one file can be reached by different paths.
    if (platform::SameFile(reportPath, plan.file)) {
        throw CliError(name + " is the plan itself; nothing was sent");
    }
    // A password from the environment or the terminal has no file to protect, so this test applies
    // only when the option is given.
    const std::optional<std::string> passwordFile = commandLine.Get("password-file");
    if (passwordFile && platform::SameFile(reportPath, *passwordFile)) {
        throw CliError(name + " is the password file; nothing was sent");
    }
}

} // namespace

// Compares the plan with one search and prints the result; it sends nothing and asks for no
// password. Options are read before the plan and the search, so a mistyped one fails at once.
int RunPlanCheck(const CommandLine& commandLine, CliContext& context)
{
    const OutputFormat format = FormatOption(commandLine);
    const std::string interfaceAddress = InterfaceOption(commandLine);
    const std::uint32_t waitMs = WaitOption(commandLine);
    const Plan plan = LoadPlan(commandLine, context);

    const std::vector<ListedDevice> devices = SearchDevices(context, interfaceAddress, waitMs);
    const PlanCheck check = CheckPlan(plan.rows, devices);
    context.out << FormatPlanReport(format, CheckReport(plan, check, devices)) << std::flush;
    context.err << CheckCounts(plan, check) << '\n';
    // All rows must be ready or unchanged. Of 5 rows with 3 ready, 1 unchanged and 1 not found, 3
    // + 1 is not 5, so the status is kExitNoDevice.
    const bool allGood =
        check.Count(RowStatus::Ready) + check.Count(RowStatus::Unchanged) == check.rows.size();
    return allGood ? kExitSuccess : kExitNoDevice;
}

// Goes from checks to commands: options, plan, password, search, preview and the test for blocked
// rows all come before SendRows, so a failure in any of them leaves the devices untouched. After
// sending come the verification, the table and the final report.
int RunPlanApply(const CommandLine& commandLine, CliContext& context)
{
    const std::optional<std::string> reportPath = commandLine.Get("report");
    std::optional<OutputFormat> reportFormat;
    if (reportPath) {
        // The report's format comes from its file name, not from an option, and is settled before
        // any slow step.
        reportFormat = ExportFormatOf(*reportPath);
        if (!reportFormat) {
            throw CliError("--report '" + ControlsAsEscapes(*reportPath) +
                           "': the file name must end in .csv or .json");
        }
        if (!context.writeReport) {
            throw CliError(commandLine.command + ": files cannot be written here");
        }
    }
    const std::uint32_t gapMs = GapOption(commandLine);
    const std::uint32_t timeoutS = VerifyTimeoutOption(commandLine);
    const std::string interfaceAddress = InterfaceOption(commandLine);
    const std::uint32_t waitMs = WaitOption(commandLine);
    const Plan plan = LoadPlan(commandLine, context);
    // Needs the loaded plan for its path, and has to come before the first writeReport, which
    // would replace the file.
    if (reportPath) {
        RefuseReportOverInput(*reportPath, plan, commandLine);
    }
    // Read after the other input has passed its checks, so nobody types a password for a run that
    // a wrong option would end.
    const Credentials credentials = ReadCredentials(commandLine, context.passwordSources);

    const std::vector<ListedDevice> devices = SearchDevices(context, interfaceAddress, waitMs);
    // The run takes over the check. `devices` is kept beside it because both the preview and the
    // final report need it.
    PlanRun run(CheckPlan(plan.rows, devices));
    // The preview goes to the report first: a report that cannot be written
    // stops the run before anything is sent.
    if (reportPath) {
        context.writeReport(
            *reportPath, FormatPlanReport(*reportFormat, CheckReport(plan, run.check(), devices)));
    }
    // Without --skip-invalid one blocked row holds back the ready rows too. With a report path
    // given, the preview is already on disk at this point and explains the refusal.
    if (run.check().Blocked() && !commandLine.Has("skip-invalid")) {
        ReportBlockedRows(plan, run.check(), context.err);
        context.err << CheckCounts(plan, run.check()) << '\n';
        throw CliError("rows are invalid or in conflict; nothing was sent (correct the plan, or "
                       "give --skip-invalid to send the ready rows)");
    }

    SendRows(plan, run, credentials, gapMs, context);
    // With nothing sent there is no change to look for, so the searches are skipped.
    if (!run.SentChanges().empty()) {
        Verify(run, interfaceAddress, waitMs, timeoutS, context);
    }

    const std::vector<PlanReportRow> report = RunReport(plan, run, devices);
    // The table is printed before the report file is replaced, so the outcomes are shown even if
    // that write fails.
    context.out << FormatPlanReport(OutputFormat::Table, report) << std::flush;
    std::optional<std::string> reportFailure;
    if (reportPath) {
        try {
            context.writeReport(*reportPath, FormatPlanReport(*reportFormat, report));
        } catch (const CliError& error) {
            // The failure is kept for later and not thrown on, so that the counts line below still
            // appears.
            reportFailure = error.what();
        }
    }
    const std::vector<RowResult> results = run.Results();
    context.err << RunCounts(plan, results) << '\n';
    if (reportFailure) {
        // With no command sent, an ordinary error is accurate. Once one went out, that error would
        // suggest that nothing happened, hence the longer message below.
        if (run.SentChanges().empty()) {
            throw CliError(*reportFailure + "; nothing was sent");
        }
        // Commands went out: the status must say so, and the outcome is
        // still on record where the run printed it.
        context.err << "ostrell-cli: " << *reportFailure
                    << "; commands were sent: each row's outcome is in the table on standard "
                       "output and the lines above, and the report file still holds the "
                       "preview written before sending\n";
        return kExitNoDevice;
    }
    // Only confirmed and unchanged rows count as done. A single row that was refused, skipped, not
    // found or not confirmed gives kExitNoDevice, even if all the others succeeded.
    const bool allDone = std::all_of(results.begin(), results.end(), [](const RowResult& result) {
        return result.outcome == RowOutcome::Confirmed || result.outcome == RowOutcome::Unchanged;
    });
    return allDone ? kExitSuccess : kExitNoDevice;
}

} // namespace ostrell::cli
