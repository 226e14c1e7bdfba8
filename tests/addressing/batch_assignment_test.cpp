/*
 * Runs batch assignments over device records in memory and compares whole records afterwards. Each
 * test keeps an untouched copy, lets RunBatch change the other, and builds the expected record
 * from the copy by changing only the fields the assignment may touch, so a stray write shows up as
 * a difference.
 */
#include "addressing/address_rule.h"
#include "addressing/batch_assignment.h"

#include <gtest/gtest.h>
#include <vector>

namespace ostrell {
namespace {

std::vector<DeviceInfo> FiveDevices()
{
    std::vector<DeviceInfo> devices(5);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        auto bytes = devices[i].Bytes();
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            // The pattern shifts by one letter per device, so neighbouring records differ.
            bytes[b] = static_cast<std::uint8_t>('A' + (b + i) % 26); // no NUL anywhere
        }
        devices[i].SetDhcpByte(1);
    }
    return devices;
}

// Runs an assignment over the records the way the dialog does.
std::size_t RunBatch(const BatchAssignment& assignment, std::vector<DeviceInfo>& devices)
{
    // The assignment decides how many devices it covers; ApplyTo is called only for indexes below
    // that count.
    const std::size_t affected = assignment.DevicesAffected(devices.size());
    for (std::size_t i = 0; i < affected; ++i) {
        assignment.ApplyTo(devices[i], i);
    }
    return affected;
}

TEST(BatchAssignment, AddressesALimitedRunAndLeavesTheRestAlone)
{
    const std::vector<DeviceInfo> before = FiveDevices();
    std::vector<DeviceInfo> devices = before;
    // From .10 to .12 is 12 - 10 + 1 = 3 addresses for five devices.
    const auto assignment = BatchAssignment::Addresses(
        BatchPlan(*ParseInetAddr("192.168.1.10"), "192.168.1.12"), "10.1");

    ASSERT_EQ(RunBatch(assignment, devices), 3U);

    const char* const expectedIp[] = {"192.168.1.10", "192.168.1.11", "192.168.1.12"};
    for (std::size_t i = 0; i < 3; ++i) {
        DeviceInfo expected = before[i];
        expected.StoreAddressText(DeviceInfo::AddressField::IpAddress, expectedIp[i]);
        expected.StoreAddressText(DeviceInfo::AddressField::DefaultGateway, "10.1"); // as typed
        // FiveDevices set this byte to 1, so the change to 0 is visible.
        expected.SetDhcpByte(0);
        EXPECT_EQ(devices[i], expected) << "device " << i;
        EXPECT_EQ(devices[i].IpAddress(), expectedIp[i]);
    }
    EXPECT_EQ(devices[3], before[3]);
    EXPECT_EQ(devices[4], before[4]);
}

TEST(BatchAssignment, DhcpTouchesOnlyTheDhcpByteOfEveryDevice)
{
    std::vector<DeviceInfo> before = FiveDevices();
    for (DeviceInfo& device : before) {
        // Starts from 0, since FiveDevices' 1 would hide whether the assignment wrote anything.
        device.SetDhcpByte(0);
    }
    std::vector<DeviceInfo> devices = before;

    ASSERT_EQ(RunBatch(BatchAssignment::Dhcp(), devices), 5U);

    for (std::size_t i = 0; i < devices.size(); ++i) {
        DeviceInfo expected = before[i];
        expected.SetDhcpByte(1);
        EXPECT_EQ(devices[i], expected) << "device " << i;
    }
}

} // namespace
} // namespace ostrell
