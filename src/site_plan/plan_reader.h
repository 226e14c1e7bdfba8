// Reads a site plan: CSV with a header row, or a JSON array of objects, with
// the columns named as the list's export names them (mac, ip, mask, gateway,
// dns1, dns2, dhcp) in any order; the export's other columns are ignored, so
// an exported list edited in a spreadsheet is a plan.
//
// The text is UTF-8 with or without a byte-order mark; a file that is not
// valid UTF-8 is read as GB18030 (what a spreadsheet on a Chinese Windows
// system saves). CSV follows RFC 4180 (quoted fields may hold commas, quotes
// and line breaks), takes CRLF or LF, skips blank lines (and rows of empty
// cells), trims blanks around each cell and drops the export's formula guard
// again. Only the shape of the file is checked here; what the values mean is
// the check's business (plan_check.h).
#pragma once

#include "discovery/search.h"
#include "site_plan/plan_error.h"
#include "site_plan/plan_row.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

inline constexpr std::size_t kPlanMaxBytes = std::size_t{16} * 1024 * 1024;
// No more rows than one search can list devices.
inline constexpr std::size_t kPlanMaxRows = kSearchRecordBound;

struct Plan
{
    std::string file;
    std::vector<PlanRow> rows;
    // The export's columns the file has and the plan ignores, as the file
    // names them, in file order.
    std::vector<std::string> ignoredColumns;
    // The file was not valid UTF-8 and was read as GB18030.
    bool readAsGb18030 = false;
};

struct PlanReadResult
{
    std::optional<Plan> plan;
    PlanError error; // when there is no plan
};

enum class PlanFormat
{
    Csv,
    Json
};

// The format of a file: by its extension (.csv, .json, any case), else JSON
// when the text starts with '[' and CSV otherwise.
PlanFormat PlanFormatOf(std::string_view fileName, std::string_view text);

// `fileName` only names the file in errors and picks the format.
PlanReadResult ParsePlan(std::string_view fileName, std::string_view bytes);

// Reads at most kPlanMaxBytes of the file; a longer file is an error.
PlanReadResult ReadPlanFile(const std::string& path);

} // namespace ostrell
