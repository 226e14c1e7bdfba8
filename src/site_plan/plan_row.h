// One row of a site plan: a device named by its MAC address and the network
// settings it should have. A field the row leaves empty keeps the device's
// own value.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell {

// The settings a plan can give, in the order of the configuration dialog's
// address fields (ip .. dns2 follow DeviceInfo::AddressField) and then DHCP.
enum class PlanField
{
    Mac,
    Ip,
    Mask,
    Gateway,
    Dns1,
    Dns2,
    Dhcp,
};
inline constexpr std::size_t kPlanFieldCount = 7;
inline constexpr std::array<PlanField, 5> kPlanAddressFields = {
    PlanField::Ip, PlanField::Mask, PlanField::Gateway, PlanField::Dns1, PlanField::Dns2};

// The field's column name: the export's name for it (device_export/column_names.h).
std::string_view PlanFieldName(PlanField field);

struct PlanRow
{
    // Where the row starts in its file (1 for the first line).
    std::size_t line = 0;
    // UTF-8 texts as the file gives them (CSV: surrounding blanks and the
    // export's formula guard removed). nullopt: not given, or empty.
    std::array<std::optional<std::string>, kPlanFieldCount> cells;

    const std::optional<std::string>& Cell(PlanField field) const
    {
        return cells[static_cast<std::size_t>(field)];
    }
    std::optional<std::string>& Cell(PlanField field)
    {
        return cells[static_cast<std::size_t>(field)];
    }
    // The MAC text; empty when the row gives none.
    std::string Mac() const { return Cell(PlanField::Mac).value_or(std::string()); }

    friend bool operator==(const PlanRow&, const PlanRow&) = default;
};

} // namespace ostrell
