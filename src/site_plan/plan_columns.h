// The columns a plan file may have: the plan's own fields and the export's
// other columns, which are recognised so that an exported list, edited, is a
// plan, and then ignored.
#pragma once

#include "site_plan/plan_row.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrell {

struct IgnoredColumn
{};

// What a column name stands for: a plan field, an export column that is
// ignored, or nothing (nullopt). Names are compared without regard to ASCII
// letter case.
std::optional<std::variant<PlanField, IgnoredColumn>> ClassifyColumn(std::string_view name);

// The name as ClassifyColumn compares it: ASCII letters in lower case.
std::string ColumnKey(std::string_view name);

// Every name ClassifyColumn knows, the plan's fields first: "mac, ip, ...".
std::string KnownColumnList();

} // namespace ostrell
