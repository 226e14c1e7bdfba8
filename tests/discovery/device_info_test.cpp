/*
 * Pins the byte layout of the device record by setting raw bytes and reading them through the
 * accessors, and the other way round. Most tests start from a patterned record with known texts
 * and numbers planted at fixed offsets; the rest start from an empty one or from raw bytes.
 * Bytes() and NetworkSettings() are views into the record, so a write through a view shows in the
 * accessors and a setter's write shows in the view.
 */
#include "discovery/device_info.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>

namespace ostrell {
namespace {

using Field = DeviceInfo::AddressField;

// A record whose every byte is its own offset (mod 251), with texts planted at
// the documented offsets by hand, so a reader at the wrong offset shows.
DeviceInfo PatternedRecord()
{
    std::array<std::uint8_t, kDeviceInfoSize> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The + 1 keeps each value between 1 and 251, so no filler byte is a NUL. A text reader
        // that misses the planted NUL runs on into visible filler.
        bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    }
    // Writes the text and one NUL, leaving the filler after it in place. Real records may hold
    // leftovers there too, and readers must stop at the NUL.
    const auto plant = [&bytes](std::size_t offset, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes[offset + i] = static_cast<std::uint8_t>(text[i]);
        }
        bytes[offset + text.size()] = 0;
    };
    plant(0, "SN-0001");
    plant(84, "2024-05-06");
    plant(152, "198.18.1.10");
    plant(216, "255.255.255.0");
    plant(280, "aa:bb:cc:dd:ee:01");
    plant(448, "198.18.1.1");
    plant(512, "198.18.0.53");
    plant(576, "198.18.0.54");
    bytes[73] = 1;
    bytes[80] = 0xCB; // 203 little-endian
    bytes[81] = 0x00;
    bytes[82] = 0x00;
    bytes[83] = 0x00;
    // Neither 0 nor 1, so the tests can tell the raw byte from the yes-or-no reading: DhcpByte()
    // gives 2 and DhcpEnabled() gives true.
    bytes[148] = 2;
    // Ports are little-endian: 0x1F40 is 8000.
    bytes[704] = 0x40; // 8000
    bytes[705] = 0x1F;
    bytes[706] = 0x50; // 80
    bytes[707] = 0x00;
    return DeviceInfo::FromBytes(bytes);
}

TEST(DeviceInfoTest, ReadsEveryFieldAtItsOffset)
{
    const DeviceInfo info = PatternedRecord();
    EXPECT_EQ(info.SerialNumber(), "SN-0001");
    EXPECT_EQ(info.ReleaseDate(), "2024-05-06");
    EXPECT_EQ(info.IpAddress(), "198.18.1.10");
    EXPECT_EQ(info.SubnetMask(), "255.255.255.0");
    EXPECT_EQ(info.MacAddress(), "aa:bb:cc:dd:ee:01");
    EXPECT_EQ(info.DefaultGateway(), "198.18.1.1");
    EXPECT_EQ(info.PrimaryDns(), "198.18.0.53");
    EXPECT_EQ(info.SecondaryDns(), "198.18.0.54");
    EXPECT_EQ(info.AddressText(Field::SubnetMask), "255.255.255.0");
    EXPECT_EQ(info.AddressText(Field::SecondaryDns), "198.18.0.54");
    EXPECT_EQ(info.ActivatedByte(), 1);
    EXPECT_TRUE(info.Activated());
    EXPECT_EQ(info.FirmwareVersion(), 203u);
    EXPECT_EQ(info.DhcpByte(), 2);
    EXPECT_TRUE(info.DhcpEnabled());
    EXPECT_EQ(info.DataPort(), 8000);
    EXPECT_EQ(info.WebPort(), 80);
}

TEST(DeviceInfoTest, NumbersAreLittleEndian)
{
    DeviceInfo info;
    // Each byte differs, so any swapped order would show.
    info.SetFirmwareVersion(0x01020304);
    info.SetDataPort(0xA1B2);
    info.SetWebPort(0x0102);
    const auto bytes = info.Bytes();
    EXPECT_EQ((std::array{bytes[80], bytes[81], bytes[82], bytes[83]}),
              (std::array<std::uint8_t, 4>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(bytes[704], 0xB2);
    EXPECT_EQ(bytes[705], 0xA1);
    EXPECT_EQ(bytes[706], 0x02);
    EXPECT_EQ(bytes[707], 0x01);
}

TEST(DeviceInfoTest, ThirtyTwoByteTextsWithoutNulReadWhole)
{
    const std::string full(32, 'M');
    DeviceInfo info;
    // A view, not a copy: the fill below changes the record itself, and later setter calls are
    // seen through it.
    auto bytes = info.Bytes();
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{'x'}); // no NUL anywhere after either field
    info.SetDeviceModel(full);
    // 40 characters for a 32-byte field: the last 8 must be dropped, not written into byte 148,
    // where the DHCP byte lies.
    info.SetDeviceNameBytes(std::string(40, 'N'));
    // Writers cut at the field; nothing spills into the neighbour.
    EXPECT_EQ(bytes[64], 'x');
    EXPECT_EQ(info.DeviceModel(), full);
    EXPECT_EQ(info.DeviceNameBytes(), std::string(32, 'N'));
    EXPECT_EQ(bytes[148], 'x');
}

TEST(DeviceInfoTest, StoreAddressTextRewritesOnlyTheFirstSixteenBytes)
{
    DeviceInfo info = PatternedRecord();
    // An independent copy, taken before the writes, to compare each untouched byte with.
    const DeviceInfo before = info;
    info.StoreAddressText(Field::DefaultGateway, "10.1.2.3");
    info.StoreAddressText(Field::PrimaryDns, "123456789012345678"); // cut to 15
    const auto bytes = info.Bytes();
    for (std::size_t i = 0; i < kDeviceInfoSize; ++i) {
        // Each address field is 64 bytes apart from the next, but a store may touch its first 16
        // bytes only: 448 to 463 here. The filler behind them has to survive.
        const bool inGateway = i >= 448 && i < 464;
        const bool inDns = i >= 512 && i < 528;
        if (!inGateway && !inDns) {
            ASSERT_EQ(bytes[i], before.Bytes()[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(info.DefaultGateway(), "10.1.2.3");
    EXPECT_EQ(bytes[448 + 8], 0);
    // The text has 8 characters, so its NUL is at 8. Byte 15 held non-zero filler before, so a
    // zero here shows that the rest of the 16 bytes was cleared.
    EXPECT_EQ(bytes[448 + 15], 0);
    EXPECT_EQ(info.PrimaryDns(), "123456789012345");
    // 15 characters fill bytes 512 to 526, and the NUL takes the sixteenth.
    EXPECT_EQ(bytes[512 + 15], 0);
}

TEST(DeviceInfoTest, DhcpWriterWritesZeroOrOne)
{
    DeviceInfo info;
    // An unusual raw value first, so that the 1 read afterwards must come from SetDhcpEnabled and
    // not from what was there.
    info.SetDhcpByte(7);
    info.SetDhcpEnabled(true);
    EXPECT_EQ(info.DhcpByte(), 1);
    info.SetDhcpEnabled(false);
    EXPECT_EQ(info.DhcpByte(), 0);
    EXPECT_FALSE(info.DhcpEnabled());
}

TEST(DeviceInfoTest, NetworkSettingsIsTheTail576Bytes)
{
    DeviceInfo info = PatternedRecord();
    const auto block = info.NetworkSettings();
    ASSERT_EQ(block.size(), 576u);
    // Comparing pointers proves that the block is a view into the record at 148, where 148 + 576 =
    // 724 reaches its end.
    EXPECT_EQ(block.data(), info.Bytes().data() + 148);
    EXPECT_EQ(block[0], 2);      // dhcpEnabled
    EXPECT_EQ(block[556], 0x40); // dataPort low byte
    EXPECT_EQ(info.BasicInfo().data(), info.Bytes().data());
    EXPECT_EQ(info.BasicInfo().size(), 148u);
    // Block byte 575 is record byte 148 + 575 = 723, the last one.
    info.NetworkSettings()[575] = 0xEE;
    EXPECT_EQ(info.Bytes()[723], 0xEE);
}

TEST(DeviceInfoTest, FromBytesAndBytesRoundTripEveryByte)
{
    std::array<std::uint8_t, kDeviceInfoSize> bytes{};
    // Counts up from 0 and wraps after 255, so the 724 bytes include every possible value, NULs
    // among them. A copy that treated the record as text would stop at the first byte.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    const DeviceInfo info = DeviceInfo::FromBytes(bytes);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), info.Bytes().begin()));
}

} // namespace
} // namespace ostrell
