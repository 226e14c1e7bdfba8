#include "site_plan/plan_report.h"

#include "device_export/terminal_safe.h"
#include "discovery/readings.h"
#include "site_plan/plan_words.h"

#include <algorithm>
#include <array>

namespace ostrell {
namespace {

// The order must match that of Cells. The names must be lower-case ASCII letters only, since the
// table header shifts each character to upper case. FormatJsonReport writes its own keys, so a
// name changed here must be changed there too.
constexpr std::array<std::string_view, 7> kReportColumns = {
    "line", "mac", "name", "status", "changes", "reason", "warnings"};

// The separator goes before each item but the first, so no changes give an empty cell and two give
// the form a; b.
std::string JoinedChanges(const std::vector<FieldChange>& changes)
{
    std::string text;
    for (const FieldChange& change : changes) {
        text += text.empty() ? "" : "; ";
        text += ChangeWords(change);
    }
    return text;
}

std::string JoinedWarnings(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += text.empty() ? "" : "; ";
        text += item;
    }
    return text;
}

// The array's size comes from kReportColumns. A value too many here does not compile, but one too
// few would leave the last cell empty.
std::array<std::string, kReportColumns.size()> Cells(const PlanReportRow& row)
{
    return {std::to_string(row.line),
            row.mac,
            row.name,
            row.status,
            JoinedChanges(row.changes),
            row.reason,
            JoinedWarnings(row.warnings)};
}

// Leaves status and reason for the caller to set. The index i must be within plan.rows; both
// callers bound their loops by its size.
PlanReportRow ReportRow(const Plan& plan, const RowCheck& check, std::size_t i,
                        std::span<const ListedDevice> devices)
{
    PlanReportRow row;
    row.line = plan.rows[i].line;
    row.mac = plan.rows[i].Mac();
    // The check names a device by its index in the list. A row with no device, or an index beyond
    // this list, keeps an empty name.
    if (check.device && *check.device < devices.size()) {
        row.name = DeviceNameText(devices[*check.device].info);
    }
    row.changes = check.changes;
    for (const RowWarning& warning : check.warnings) {
        row.warnings.push_back(WarningWords(warning));
    }
    return row;
}

std::string FormatReportTable(std::span<const PlanReportRow> rows)
{
    std::vector<std::vector<std::string>> table;
    table.reserve(rows.size() + 1);
    std::vector<std::string>& header = table.emplace_back();
    for (const std::string_view column : kReportColumns) {
        std::string name(column);
        // Plain arithmetic on a to z, so line becomes LINE; a space or digit would turn into some
        // other character.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(c - 'a' + 'A'); });
        header.push_back(std::move(name));
    }
    for (const PlanReportRow& row : rows) {
        std::vector<std::string>& cells = table.emplace_back();
        for (const std::string& cell : Cells(row)) {
            cells.push_back(TableFieldText(cell));
        }
    }
    return AlignedTable(table);
}

std::string FormatCsvReport(std::span<const PlanReportRow> rows)
{
    std::string out;
    // The column names are written bare, which holds as long as none contains a comma, quote or
    // line break.
    for (std::size_t col = 0; col < kReportColumns.size(); ++col) {
        out += col == 0 ? "" : ",";
        out += kReportColumns[col];
    }
    out += '\n';
    for (const PlanReportRow& row : rows) {
        const auto cells = Cells(row);
        for (std::size_t col = 0; col < cells.size(); ++col) {
            out += col == 0 ? "" : ",";
            // Texts that a device or the plan chose are guarded as the export guards them.
            out += col == 0 ? CsvField(cells[col]) : CsvTextField(cells[col]);
        }
        out += '\n';
    }
    return out;
}

std::string FormatJsonReport(std::span<const PlanReportRow> rows)
{
    // An empty report is written as [] on one line; the code below would put the brackets on two.
    if (rows.empty()) {
        return "[]\n";
    }
    std::string out = "[\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanReportRow& row = rows[i];
        // The line is written as a JSON number; the other scalar values go through JsonString,
        // which supplies the quotes.
        out += "  {\n    \"line\": " + std::to_string(row.line);
        out += ",\n    \"mac\": " + JsonString(row.mac);
        out += ",\n    \"name\": " + JsonString(row.name);
        out += ",\n    \"status\": " + JsonString(row.status);
        out += ",\n    \"changes\": [";
        for (std::size_t k = 0; k < row.changes.size(); ++k) {
            const FieldChange& change = row.changes[k];
            out += k == 0 ? "" : ", ";
            out += "{\"field\": " + JsonString(PlanFieldName(change.field)) +
                   ", \"old\": " + JsonString(change.before) +
                   ", \"new\": " + JsonString(change.after) + "}";
        }
        out += "],\n    \"reason\": " + JsonString(row.reason);
        out += ",\n    \"warnings\": [";
        for (std::size_t k = 0; k < row.warnings.size(); ++k) {
            out += (k == 0 ? "" : ", ") + JsonString(row.warnings[k]);
        }
        // JSON allows no comma after the last element, so only rows with a successor get one. With
        // two rows, the first ends in a comma and the second does not.
        out += i + 1 < rows.size() ? "]\n  },\n" : "]\n  }\n";
    }
    return out + "]\n";
}

} // namespace

// A recorded problem is more specific than the outcome, so it is told first whatever the outcome
// is. Confirmed and unchanged rows without a problem have no reason.
std::string OutcomeReason(const RowResult& result)
{
    if (result.problem) {
        return ProblemWords(*result.problem);
    }
    switch (result.outcome) {
    case RowOutcome::Refused:
        return "could not be sent: " + result.refusal;
    case RowOutcome::Skipped:
        // Without a problem or a cancelled run, a skipped row gets an empty reason.
        return result.cancelled ? "not sent: the run was cancelled" : std::string();
    case RowOutcome::NotConfirmed:
        return "no answer showed the change before the verification ended";
    case RowOutcome::NotFound:
        return "no device with this MAC address answered the search";
    case RowOutcome::Confirmed:
    case RowOutcome::Unchanged:
        break;
    }
    return {};
}

// Row i of the check belongs to row i of the plan, so both must keep the same order. The loop
// stops at the shorter of the two.
std::vector<PlanReportRow> CheckReport(const Plan& plan, const PlanCheck& check,
                                       std::span<const ListedDevice> devices)
{
    std::vector<PlanReportRow> rows;
    for (std::size_t i = 0; i < check.rows.size() && i < plan.rows.size(); ++i) {
        PlanReportRow row = ReportRow(plan, check.rows[i], i, devices);
        row.status = StatusWord(check.rows[i].status);
        if (check.rows[i].problem) {
            row.reason = ProblemWords(*check.rows[i].problem);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The results, the run's check and the plan are matched by index, so the run must have been made
// from this plan with its rows in the same order.
std::vector<PlanReportRow> RunReport(const Plan& plan, const PlanRun& run,
                                     std::span<const ListedDevice> devices)
{
    // Taken once into a local, so that a row's status and reason come from the same result.
    const std::vector<RowResult> results = run.Results();
    std::vector<PlanReportRow> rows;
    for (std::size_t i = 0; i < results.size() && i < plan.rows.size(); ++i) {
        PlanReportRow row = ReportRow(plan, run.check().rows[i], i, devices);
        row.status = OutcomeWord(results[i].outcome);
        row.reason = OutcomeReason(results[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Table leaves the switch for the last return, which also serves a value outside the enum.
std::string FormatPlanReport(OutputFormat format, std::span<const PlanReportRow> rows)
{
    switch (format) {
    case OutputFormat::Json:
        return FormatJsonReport(rows);
    case OutputFormat::Csv:
        return FormatCsvReport(rows);
    case OutputFormat::Table:
        break;
    }
    return FormatReportTable(rows);
}

} // namespace ostrell
