// The 16 columns of the device list: header key, initial width in pixels,
// alignment and whether the user may change the width.
#pragma once

#include <array>
#include <string_view>

namespace ostrell {

enum class ColumnAlignment
{
    Left,
    Centre
};

struct DeviceListColumn
{
    std::u16string_view headerKey;
    int width;
    ColumnAlignment alignment;
    bool resizable;
};

inline constexpr std::array<DeviceListColumn, 16> kDeviceListColumns{{
    {u"IDS_NO", 50, ColumnAlignment::Left, false},
    {u"IDS_DEVICE_NAME", 110, ColumnAlignment::Left, true},
    {u"IDS_DEVICE_MODEL", 90, ColumnAlignment::Left, true},
    {u"IDS_SERIAL_NUMBER", 140, ColumnAlignment::Left, true},
    {u"IDS_FIRMWARE_VERSION", 110, ColumnAlignment::Left, false},
    {u"IDS_DHCP", 70, ColumnAlignment::Centre, false},
    {u"IDS_IP_ADDRESS", 108, ColumnAlignment::Left, true},
    {u"IDS_SUBNET_MASK", 108, ColumnAlignment::Left, true},
    {u"IDS_DEFAULT_GATEWAY", 108, ColumnAlignment::Left, true},
    {u"IDS_PRIMARY_DNS", 108, ColumnAlignment::Left, true},
    {u"IDS_SECONDARY_DNS", 108, ColumnAlignment::Left, true},
    {u"IDS_MAC_ADDRESS", 120, ColumnAlignment::Left, true},
    {u"IDS_WEB_PORT", 80, ColumnAlignment::Left, false},
    {u"IDS_DATA_PORT", 80, ColumnAlignment::Left, false},
    {u"IDS_RELEASE_DATE", 150, ColumnAlignment::Left, true},
    {u"IDS_ACTIVATED_STATE", 105, ColumnAlignment::Centre, false},
}};

// Resizable columns may not be dragged narrower than this.
inline constexpr int kMinimumColumnWidth = 108;

// Automatic widths share the header among the resizable columns: 16 less 6.
inline constexpr int kAutoWidthDivisor = 10;

} // namespace ostrell
