// The 16 columns of the device list, in their fixed order, and one table that
// says for each its title key, width rule, alignment and sort comparison.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ostrell {

enum class Column : int
{
    Number,
    DeviceName,
    DeviceModel,
    SerialNumber,
    FirmwareVersion,
    Dhcp,
    IpAddress,
    SubnetMask,
    DefaultGateway,
    PrimaryDns,
    SecondaryDns,
    MacAddress,
    WebPort,
    DataPort,
    ReleaseDate,
    ActivatedState,
    Count
};

inline constexpr int kColumnCount = static_cast<int>(Column::Count);

constexpr int ColumnIndex(Column column)
{
    return static_cast<int>(column);
}

// The column at a view's index; none outside the table.
constexpr std::optional<Column> ColumnAt(int index)
{
    if (index < 0 || index >= kColumnCount) {
        return std::nullopt;
    }
    return static_cast<Column>(index);
}

enum class ColumnAlignment
{
    Left,
    Centre
};

// How a column's rows are ordered by a sort (see comparisons.h).
enum class ColumnOrder
{
    Number,  // by the digits of the text
    Address, // dotted IPv4 by value
    Text     // case-insensitive
};

struct ColumnSpec
{
    Column column;
    std::u16string_view titleKey;
    // Starting width in pixels. A resizable column may be dragged or fitted
    // to its contents, never narrower than kMinimumColumnWidth, and shares a
    // wide header; a fixed one keeps its width.
    int width;
    bool resizable;
    ColumnAlignment alignment;
    ColumnOrder order;
};

inline constexpr std::array<ColumnSpec, kColumnCount> kColumns{{
    {Column::Number, u"IDS_NO", 50, false, ColumnAlignment::Left, ColumnOrder::Number},
    {Column::DeviceName, u"IDS_DEVICE_NAME", 110, true, ColumnAlignment::Left, ColumnOrder::Text},
    {Column::DeviceModel, u"IDS_DEVICE_MODEL", 90, true, ColumnAlignment::Left, ColumnOrder::Text},
    {Column::SerialNumber, u"IDS_SERIAL_NUMBER", 140, true, ColumnAlignment::Left,
     ColumnOrder::Text},
    {Column::FirmwareVersion, u"IDS_FIRMWARE_VERSION", 110, false, ColumnAlignment::Left,
     ColumnOrder::Text},
    {Column::Dhcp, u"IDS_DHCP", 70, false, ColumnAlignment::Centre, ColumnOrder::Text},
    {Column::IpAddress, u"IDS_IP_ADDRESS", 108, true, ColumnAlignment::Left, ColumnOrder::Address},
    {Column::SubnetMask, u"IDS_SUBNET_MASK", 108, true, ColumnAlignment::Left,
     ColumnOrder::Address},
    {Column::DefaultGateway, u"IDS_DEFAULT_GATEWAY", 108, true, ColumnAlignment::Left,
     ColumnOrder::Address},
    {Column::PrimaryDns, u"IDS_PRIMARY_DNS", 108, true, ColumnAlignment::Left,
     ColumnOrder::Address},
    {Column::SecondaryDns, u"IDS_SECONDARY_DNS", 108, true, ColumnAlignment::Left,
     ColumnOrder::Address},
    {Column::MacAddress, u"IDS_MAC_ADDRESS", 120, true, ColumnAlignment::Left, ColumnOrder::Text},
    {Column::WebPort, u"IDS_WEB_PORT", 80, false, ColumnAlignment::Left, ColumnOrder::Text},
    {Column::DataPort, u"IDS_DATA_PORT", 80, false, ColumnAlignment::Left, ColumnOrder::Text},
    {Column::ReleaseDate, u"IDS_RELEASE_DATE", 150, true, ColumnAlignment::Left, ColumnOrder::Text},
    {Column::ActivatedState, u"IDS_ACTIVATED_STATE", 105, false, ColumnAlignment::Centre,
     ColumnOrder::Text},
}};

constexpr const ColumnSpec& SpecOf(Column column)
{
    return kColumns[static_cast<std::size_t>(column)];
}

constexpr bool ColumnsInEnumOrder()
{
    for (int i = 0; i < kColumnCount; ++i) {
        if (ColumnIndex(kColumns[static_cast<std::size_t>(i)].column) != i) {
            return false;
        }
    }
    return true;
}
static_assert(ColumnsInEnumOrder(), "the table lists the columns in their order");

// Resizable columns may not be dragged or fitted narrower than this.
inline constexpr int kMinimumColumnWidth = 108;

constexpr int ResizableColumnCount()
{
    int count = 0;
    for (const ColumnSpec& entry : kColumns) {
        count += entry.resizable ? 1 : 0;
    }
    return count;
}

// Automatic widths share the header among the resizable columns.
inline constexpr int kAutoWidthDivisor = ResizableColumnCount();
static_assert(kAutoWidthDivisor == 10);

} // namespace ostrell
