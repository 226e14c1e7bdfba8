/*
 * Picks one reading of a device by column number and formats it as text. DeviceList stores the
 * results as a row's cells, and sorting and matching then work on those stored texts.
 */
#include "main_window/cell_texts.h"

#include "discovery/readings.h"
#include "i18n/lang.h"

namespace ostrell {

std::string CellText(const DeviceInfo& device, int column, int rowNumber)
{
    switch (column) {
    case 0:
        return std::to_string(rowNumber);
    case 1:
        return DeviceNameText(device);
    case 2:
        return LocalText(device.DeviceModel());
    case 3:
        return LocalText(device.SerialNumber());
    case 4:
        return FirmwareText(device.FirmwareVersion());
    case 5:
        return LangTextUtf8(device.DhcpEnabled() ? u"IDS_ON" : u"IDS_OFF");
    // MergeDevice compares this cell and the MAC cell with LocalText of a new reply, so both must
    // keep that same form or known devices would be added again as new rows.
    case 6:
        return LocalText(device.IpAddress());
    case 7:
        return LocalText(device.SubnetMask());
    case 8:
        return LocalText(device.DefaultGateway());
    case 9:
        return LocalText(device.PrimaryDns());
    case 10:
        return LocalText(device.SecondaryDns());
    case 11:
        return LocalText(device.MacAddress());
    case 12:
        return std::to_string(device.WebPort());
    case 13:
        return std::to_string(device.DataPort());
    case 14:
        return LocalText(device.ReleaseDate());
    case 15:
        return LangTextUtf8(device.Activated() ? u"IDS_ACTIVATED" : u"IDS_NOT_ACTIVATED");
    default:
        return {};
    }
}

} // namespace ostrell
