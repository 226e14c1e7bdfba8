#include "device_export/device_record.h"

#include "discovery/readings.h"

namespace ostrell {

DeviceRecord MakeDeviceRecord(const DeviceInfo& info)
{
    DeviceRecord record;
    record.name = DeviceNameText(info);
    record.model = LocalText(info.DeviceModel());
    record.serial = LocalText(info.SerialNumber());
    record.firmware = FirmwareText(info.FirmwareVersion());
    record.dhcp = info.DhcpEnabled();
    record.ip = LocalText(info.IpAddress());
    record.mask = LocalText(info.SubnetMask());
    record.gateway = LocalText(info.DefaultGateway());
    record.dns1 = LocalText(info.PrimaryDns());
    record.dns2 = LocalText(info.SecondaryDns());
    record.mac = LocalText(info.MacAddress());
    record.webPort = info.WebPort();
    record.dataPort = info.DataPort();
    record.releaseDate = LocalText(info.ReleaseDate());
    record.activated = info.Activated();
    return record;
}

} // namespace ostrell
