// The two plan readers over decoded UTF-8 text (plan_reader.cpp picks one).
#pragma once

#include "site_plan/plan_reader.h"

#include <string_view>

namespace ostrell {

PlanReadResult ParseCsvPlan(std::string_view file, std::string_view text);
PlanReadResult ParseJsonPlan(std::string_view file, std::string_view text);

// A result holding this error.
PlanReadResult PlanFailure(PlanErrorKind kind, std::string_view file, std::size_t line,
                           std::string_view field = {}, std::vector<std::string> arguments = {});

} // namespace ostrell
