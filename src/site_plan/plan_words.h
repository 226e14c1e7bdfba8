// The words for plans: errors with their place, statuses, outcomes, problems
// and warnings. Each sentence is a key of the language tables, chosen here
// once for the command-line tool's reports and for the plan dialog.
#pragma once

#include "site_plan/plan_check.h"
#include "site_plan/plan_error.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_run.h"

#include <string>
#include <string_view>

namespace ostrell {

// Whom the words are for. Report: the command-line tool and the reports, in
// English whatever the window's language, so that a script can read them,
// with texts from the file and the devices shown with their control
// characters escaped. Window: the plan dialog, in its current language, with
// those texts isolated as every window shows them (IsolatedDeviceText).
enum class PlanVoice
{
    Report,
    Window
};

// "plan.csv: line 4: column 'ip': ..." (the line and column where known);
// in the window "The plan plan.csv cannot be used: line 4: ...".
std::string DescribePlanError(const PlanError& error, PlanVoice voice = PlanVoice::Report);

// The notice about the export's columns the plan ignores, for one column or
// several; empty when none.
std::string IgnoredColumnsNotice(const Plan& plan, PlanVoice voice = PlanVoice::Report);

// "ready", "unchanged", "not found", "invalid", "conflict".
std::string StatusWord(RowStatus status, PlanVoice voice = PlanVoice::Report);

// "confirmed", "not confirmed", "refused", "skipped", "unchanged", "not found".
std::string OutcomeWord(RowOutcome outcome, PlanVoice voice = PlanVoice::Report);

// "column 'ip': '1.2.3' ... is not a valid IPv4 address" and the like; in the
// window "ip: '1.2.3' is not ...".
std::string ProblemWords(const RowProblem& problem, PlanVoice voice = PlanVoice::Report);
std::string WarningWords(const RowWarning& warning, PlanVoice voice = PlanVoice::Report);

// A count's decimal digits in groups of three: "16380" as "16,380".
std::string GroupedDigits(std::string_view digits);

// "ip 198.18.1.50 -> 198.18.1.60"
std::string ChangeWords(const FieldChange& change);

} // namespace ostrell
