// A plan's rows as a document: the check's preview ('plan check') and the
// run's report ('plan apply --report', the plan dialog's "Save report…"), as
// an aligned table for people or CSV and JSON for scripts and spreadsheets.
// Statuses and reasons are in plain English words, the same in every
// language of the window, so that a script can read them.
#pragma once

#include "device_export/output_formats.h"
#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_run.h"
#include "site_plan/plan_words.h"

#include <span>
#include <string>
#include <vector>

namespace ostrell {

struct PlanReportRow
{
    std::size_t line = 0;
    std::string mac;    // as the plan gives it
    std::string name;   // the device's, when it answered
    std::string status; // a StatusWord or OutcomeWord (plan_words.h)
    std::vector<FieldChange> changes;
    std::string reason; // why it is invalid, in conflict, refused or skipped
    std::vector<std::string> warnings;
};

// Why a row ended as it did, in words; empty when there is nothing to say.
std::string OutcomeReason(const RowResult& result);

// The preview: one row per plan row with its check.
std::vector<PlanReportRow> CheckReport(const Plan& plan, const PlanCheck& check,
                                       std::span<const ListedDevice> devices);
// The report of a run: the same rows with their outcomes.
std::vector<PlanReportRow> RunReport(const Plan& plan, const PlanRun& run,
                                     std::span<const ListedDevice> devices);

// The whole document, ending with a line end. CSV: line, mac, name, status,
// changes ("ip A -> B; dhcp off -> on"), reason, warnings ("; " between);
// JSON: an array of objects with the same keys, changes as objects
// {field, old, new} and warnings as an array.
std::string FormatPlanReport(OutputFormat format, std::span<const PlanReportRow> rows);

} // namespace ostrell
