// Small device records for the list tests.
#pragma once

#include "discovery/device_info.h"

#include <string>

namespace ostrell::test {

// Only the name, address and MAC vary; the other fields are fixed, so two devices differ just
// where a test sets them. The serial number follows the name: "cam" gives "SN-cam", and equal
// names give equal serial numbers.
inline DeviceInfo MakeDevice(const std::string& name, const std::string& ip, const std::string& mac)
{
    DeviceInfo device;
    device.SetDeviceNameBytes(name);
    device.SetDeviceModel("VX-200");
    device.SetSerialNumber("SN-" + name);
    device.SetFirmwareVersion(203);
    device.SetReleaseDate("2024-05-01");
    device.SetIpAddress(ip);
    device.SetSubnetMask("255.255.255.0");
    device.SetDefaultGateway("198.18.1.1");
    device.SetPrimaryDns("198.18.1.1");
    device.SetSecondaryDns("8.8.8.8");
    device.SetMacAddress(mac);
    device.SetWebPort(80);
    device.SetDataPort(8000);
    return device;
}

} // namespace ostrell::test
