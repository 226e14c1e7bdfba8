/*
 * Forms the text of one cell of the device list by choosing the device's reading for the column.
 * Texts pass through a conversion to UTF-8, ports become decimal numbers, and the two yes/no
 * columns take a word looked up at the time of the call.
 */
#include "device_list/cell_texts.h"

#include "discovery/readings.h"
#include "i18n/lang.h"

namespace ostrell {

std::string CellText(const DeviceInfo& device, Column column, int rowNumber)
{
    switch (column) {
    case Column::Number:
        return std::to_string(rowNumber);
    case Column::DeviceName:
        return DeviceNameText(device);
    case Column::DeviceModel:
        return LocalText(device.DeviceModel());
    case Column::SerialNumber:
        return LocalText(device.SerialNumber());
    case Column::FirmwareVersion:
        return FirmwareText(device.FirmwareVersion());
    case Column::Dhcp:
        return LangTextUtf8(device.DhcpEnabled() ? u"IDS_ON" : u"IDS_OFF");
    // DeviceList looks rows up by the IP and MAC cells and builds its search key with LocalText
    // too; a different conversion here would make known devices appear as new rows.
    case Column::IpAddress:
        return LocalText(device.IpAddress());
    case Column::SubnetMask:
        return LocalText(device.SubnetMask());
    case Column::DefaultGateway:
        return LocalText(device.DefaultGateway());
    case Column::PrimaryDns:
        return LocalText(device.PrimaryDns());
    case Column::SecondaryDns:
        return LocalText(device.SecondaryDns());
    case Column::MacAddress:
        return LocalText(device.MacAddress());
    case Column::WebPort:
        return std::to_string(device.WebPort());
    case Column::DataPort:
        return std::to_string(device.DataPort());
    case Column::ReleaseDate:
        return LocalText(device.ReleaseDate());
    case Column::ActivatedState:
        return LangTextUtf8(device.Activated() ? u"IDS_ACTIVATED" : u"IDS_NOT_ACTIVATED");
    // Count is no real column; it shares the empty text with values outside the enum.
    case Column::Count:
        break;
    }
    return {};
}

} // namespace ostrell
