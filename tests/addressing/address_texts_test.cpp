#include "addressing/address_texts.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace ostrell {
namespace {

// A record whose every byte is non-zero and distinct from its neighbours, so
// any byte written by mistake shows up.
DeviceInfo PatternedDevice()
{
    DeviceInfo device;
    auto bytes = device.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(0x41 + (i * 7) % 50);
    }
    return device;
}

constexpr std::size_t kFieldOffsets[5] = {152, 216, 448, 512, 576};

TEST(WriteAddressTexts, WritesSixteenBytesPerFieldAndKeepsEverythingElse)
{
    const DeviceInfo before = PatternedDevice();
    DeviceInfo device = before;
    const AddressTexts texts{"10.1.2", "255.0.255.0", "", "12345678901234567890", "abc"};

    WriteAddressTexts(device, true, texts);

    std::array<std::uint8_t, 724> expected;
    std::copy(before.Bytes().begin(), before.Bytes().end(), expected.begin());
    expected[148] = 1;
    for (std::size_t f = 0; f < 5; ++f) {
        std::uint8_t* field = expected.data() + kFieldOffsets[f];
        std::fill(field, field + 16, std::uint8_t{0});
        std::memcpy(field, texts[f].data(), std::min<std::size_t>(texts[f].size(), 15));
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), device.Bytes().begin()));

    // What the fields read back as: a cut text of 15 bytes and an empty one.
    const AddressTexts read = ReadAddressTexts(device);
    EXPECT_EQ(read[0], "10.1.2");
    EXPECT_EQ(read[2], "");
    EXPECT_EQ(read[3], "123456789012345");
}

TEST(WriteAddressTexts, WritesTheDhcpByteAsZeroOrOne)
{
    DeviceInfo device = PatternedDevice();
    device.SetDhcpByte(7);
    const AddressTexts texts = ReadAddressTexts(device);
    WriteAddressTexts(device, false, texts);
    EXPECT_EQ(device.DhcpByte(), 0);
    WriteAddressTexts(device, true, texts);
    EXPECT_EQ(device.DhcpByte(), 1);
}

} // namespace
} // namespace ostrell
