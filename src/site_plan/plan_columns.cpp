/*
 * Matches column names from a plan file against two lists: the plan's own names in kFieldNames and
 * the export's names from OutputColumnNames. ClassifyColumn tries the plan's list first and folds
 * ASCII case while comparing; ColumnKey applies the same folding, so callers can detect a name
 * used twice.
 */
#include "site_plan/plan_columns.h"

#include "device_export/column_names.h"
#include "device_export/output_formats.h"

#include <algorithm>
#include <array>

namespace ostrell {
namespace {

// PlanFieldName indexes this array by the enumerator's value and ClassifyColumn casts an index
// back, so the order must be that of PlanField. A missing entry would compile and leave an empty
// name.
constexpr std::array<std::string_view, kPlanFieldCount> kFieldNames = {
    column_name::kMac,  column_name::kIp,   column_name::kMask, column_name::kGateway,
    column_name::kDns1, column_name::kDns2, column_name::kDhcp,
};

char AsciiLower(char c)
{
    return 'A' <= c && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

} // namespace

std::string_view PlanFieldName(PlanField field)
{
    return kFieldNames[static_cast<std::size_t>(field)];
}

std::optional<std::variant<PlanField, IgnoredColumn>> ClassifyColumn(std::string_view name)
{
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
        if (EqualIgnoringAsciiCase(name, kFieldNames[i])) {
            return static_cast<PlanField>(i);
        }
    }
    // Reached only when no plan field matched, so a name on both lists counts as a field.
    for (const std::string_view exported : OutputColumnNames()) {
        if (EqualIgnoringAsciiCase(name, exported)) {
            return IgnoredColumn{};
        }
    }
    return std::nullopt;
}

std::string ColumnKey(std::string_view name)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
    return key;
}

std::string KnownColumnList()
{
    std::string list;
    for (const std::string_view name : kFieldNames) {
        list += list.empty() ? "" : ", ";
        list += name;
    }
    for (const std::string_view name : OutputColumnNames()) {
        // The export's list may repeat plan fields, which the first loop has already written.
        if (std::find(kFieldNames.begin(), kFieldNames.end(), name) == kFieldNames.end()) {
            list += ", ";
            list += name;
        }
    }
    return list;
}

} // namespace ostrell
