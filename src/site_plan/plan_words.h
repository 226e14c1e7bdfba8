// Plain English words for plans, for the command-line tool and the report:
// errors with their place, statuses, problems and warnings.
#pragma once

#include "site_plan/plan_check.h"
#include "site_plan/plan_error.h"
#include "site_plan/plan_reader.h"

#include <string>
#include <string_view>

namespace ostrell {

// "plan.csv: line 4: column 'ip': ..." (the line and column where known);
// texts from the file are shown with their control characters escaped.
std::string DescribePlanError(const PlanError& error);

// The notice about the export's columns the plan ignores; empty when none.
std::string IgnoredColumnsNotice(const Plan& plan);

// "ready", "unchanged", "not found", "invalid", "conflict".
std::string StatusWord(RowStatus status);

// "column 'ip': '1.2.3' ... is not a valid IPv4 address" and the like.
std::string ProblemWords(const RowProblem& problem);
std::string WarningWords(const RowWarning& warning);

// A count's decimal digits in groups of three: "16380" as "16,380".
std::string GroupedDigits(std::string_view digits);

// "ip 198.18.1.50 -> 198.18.1.60"
std::string ChangeWords(const FieldChange& change);

} // namespace ostrell
