#include "site_console/device_of_record.h"

#include <cstdio>

namespace ostrell::site_console {
namespace {

// "V%u.%02u" (FirmwareText) back to its number; 0 for any other text.
std::uint32_t FirmwareNumber(const std::string& text)
{
    unsigned major = 0;
    unsigned minor = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "V%u.%2u%c", &major, &minor, &end) != 2 || minor > 99) {
        return 0;
    }
    return static_cast<std::uint32_t>(major * 100 + minor);
}

} // namespace

DeviceInfo DeviceInfoOfRecord(const DeviceRecord& record)
{
    DeviceInfo info;
    info.SetDeviceNameBytes(record.name);
    info.SetDeviceModel(record.model);
    info.SetSerialNumber(record.serial);
    info.SetFirmwareVersion(FirmwareNumber(record.firmware));
    info.SetDhcpEnabled(record.dhcp);
    info.SetIpAddress(record.ip);
    info.SetSubnetMask(record.mask);
    info.SetDefaultGateway(record.gateway);
    info.SetPrimaryDns(record.dns1);
    info.SetSecondaryDns(record.dns2);
    info.SetMacAddress(record.mac);
    info.SetWebPort(record.webPort);
    info.SetDataPort(record.dataPort);
    info.SetReleaseDate(record.releaseDate);
    info.SetActivatedByte(record.activated ? 1 : 0);
    return info;
}

} // namespace ostrell::site_console
