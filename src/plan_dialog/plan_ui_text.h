// The plan dialog's words in the current language: statuses, outcomes and
// their reasons, warnings, the counts, why a plan file cannot be used (with
// its file, line and column) and the columns it ignores. The sentences are
// the plan's words (site_plan/plan_words.h) in the window's voice.
#pragma once

#include "site_plan/plan_check.h"
#include "site_plan/plan_error.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_run.h"

#include <QString>
#include <vector>

namespace ostrell {

QString StatusUiText(RowStatus status);
QString OutcomeUiText(RowOutcome outcome);
QString ProblemUiText(const RowProblem& problem);
QString WarningUiText(const RowWarning& warning);
// Why a row ended as it did; empty when there is nothing to say.
QString OutcomeReasonUiText(const RowResult& result);
QString PlanErrorUiText(const PlanError& error);
// Empty when the plan ignores no column.
QString IgnoredColumnsUiText(const Plan& plan);
QString CheckCountsUiText(const PlanCheck& check);
QString ResultCountsUiText(const std::vector<RowResult>& results);

} // namespace ostrell
