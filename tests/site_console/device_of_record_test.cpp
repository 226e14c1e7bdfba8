// A published record comes back as the device it was made from, for every
// field the list shows.
#include "site_console/device_of_record.h"

#include <gtest/gtest.h>

namespace ostrell::site_console {
namespace {

TEST(DeviceOfRecordTest, ARecordReadsAsTheDeviceItWasMadeFrom)
{
    DeviceInfo device;
    device.SetDeviceNameBytes("Hall \xE4\xB8\x9C camera"); // UTF-8, as devices may send
    device.SetDeviceModel("DS-77");
    device.SetSerialNumber("SN0042");
    device.SetFirmwareVersion(512);
    device.SetDhcpEnabled(true);
    device.SetIpAddress("198.18.1.20");
    device.SetSubnetMask("255.255.255.0");
    device.SetDefaultGateway("198.18.1.254");
    device.SetPrimaryDns("198.18.1.2");
    device.SetSecondaryDns("198.18.1.3");
    device.SetMacAddress("00:11:22:33:44:55");
    device.SetWebPort(8080);
    device.SetDataPort(9000);
    device.SetReleaseDate("2026-05-01");
    device.SetActivatedByte(1);
    const DeviceRecord record = MakeDeviceRecord(device);
    EXPECT_EQ(MakeDeviceRecord(DeviceInfoOfRecord(record)), record);
}

TEST(DeviceOfRecordTest, AFirmwareTextOfAnotherFormIsNoVersion)
{
    for (const char* text : {"", "5.12", "V5", "V5.123", "Vx.01", "V5.1a"}) {
        DeviceRecord record;
        record.firmware = text;
        EXPECT_EQ(DeviceInfoOfRecord(record).FirmwareVersion(), 0u) << text;
    }
    DeviceRecord record;
    record.firmware = "V12.07";
    EXPECT_EQ(DeviceInfoOfRecord(record).FirmwareVersion(), 1207u);
}

} // namespace
} // namespace ostrell::site_console
