#include "discovery/readings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

TEST(FirmwareTextTest, FormatsMajorAndTwoDigitMinor)
{
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {203, "V2.03"}, {1510, "V15.10"}, {5, "V0.05"},
        {100, "V1.00"}, {0, "V0.00"},     {4294967295u, "V42949672.95"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FirmwareText(value), text) << value;
    }
}

struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool expected;
};

TEST(LooksLikeUtf8Test, FollowsTheDevicesRule)
{
    const std::vector<Utf8Case> cases = {
        {"empty", "", false},
        {"ascii only", "Camera 01", false},
        {"two-byte", "caf\xC3\xA9", true},
        {"three-byte chinese", "\xE6\x91\x84\xE5\x83\x8F", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"F8 lead takes four", "\xF8\x80\x80\x80\x80", true},
        {"FB lead takes four", "\xFB\xBF\xBF\xBF\xBF", true},
        {"FE lead takes four", "\xFE\x80\x80\x80\x80", true},
        {"FF lead takes four", "\xFF\x80\x80\x80\x80", true},
        {"FC lead takes five", "\xFC\x80\x80\x80\x80\x80", true},
        {"FD lead takes five", "\xFD\x80\x80\x80\x80\x80", true},
        {"FC with only four", "\xFC\x80\x80\x80\x80", false},
        {"overlong is not checked", "\xC0\x80", true},
        {"continuation at lead position", "a\x80", false},
        {"BF at lead position", "\xBF", false},
        {"cut short", "ab\xE6\x91", false},
        {"ascii inside a sequence", "\xE6\x41\x84", false},
        {"C0 lead", "\xC0\xBF", true},
        {"DF lead", "\xDF\xBF", true},
        {"E0 lead", "\xE0\x80\x80", true},
        {"F7 lead", "\xF7\x80\x80\x80", true},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(
            LooksLikeUtf8(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
            c.expected)
            << c.name;
    }
}

TEST(LooksLikeUtf8Test, NullBytesGiveFalse)
{
    EXPECT_FALSE(LooksLikeUtf8(nullptr, 3));
}

DeviceInfo WithName(const std::string& name)
{
    DeviceInfo info;
    info.SetDeviceNameBytes(name);
    return info;
}

// The same on every system: the Windows build runs these under the English
// (1252) and the Chinese (936) ANSI code page.
TEST(DeviceNameTextTest, Utf8NamesReadAsUtf8)
{
    EXPECT_EQ(DeviceNameText(WithName("\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA")),
              "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA");
    EXPECT_EQ(DeviceNameText(WithName("Gate-7")), "Gate-7");
}

TEST(DeviceNameTextTest, FullThirtyTwoByteNameIsShownWhole)
{
    // Ten three-byte characters and two ASCII letters: 32 bytes, no NUL.
    std::string name;
    for (int i = 0; i < 10; ++i) {
        name += "\xE9\x97\xA8";
    }
    name += "AB";
    ASSERT_EQ(name.size(), 32u);
    DeviceInfo info = WithName(name);
    info.Bytes()[148] = 1; // the byte after the field is not a NUL
    EXPECT_EQ(DeviceNameText(info), name);
}

TEST(DeviceNameTextTest, StrayContinuationByteFallsBackToTheLegacyCodePage)
{
    // "门禁" in GBK is C3 C5 BD FB: not UTF-8 (C5 at a continuation position is
    // fine, but BD then sits at a lead position).
    EXPECT_EQ(DeviceNameText(WithName("\xC3\xC5\xBD\xFB")), "\xE9\x97\xA8\xE7\xA6\x81");
    // The same 32 bytes as the whole-name case, with one stray 0x80 at a lead
    // position: no GB18030 character (whatever Windows' code page 936 makes of
    // it: the system's code page has no say).
    std::string name(31, 'A');
    name.insert(0, "\x80");
    EXPECT_EQ(DeviceNameText(WithName(name)), "\xEF\xBF\xBD" + std::string(31, 'A'));
}

TEST(DeviceNameTextTest, DeviceOnlyFormsReadAsReplacementCharacters)
{
    // Passes the devices' test but no strict decoder takes it.
    const std::string replaced = "\xEF\xBF\xBD";
    EXPECT_EQ(DeviceNameText(WithName("A\xC0\x80Z")), "A" + replaced + replaced + "Z");
}

TEST(LocalTextTest, AsciiAndGbkTexts)
{
    EXPECT_EQ(LocalText("198.18.1.10"), "198.18.1.10");
    EXPECT_EQ(LocalText("\xC9\xE3\xCF\xF1\xBB\xFA"), "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA");
}

} // namespace
} // namespace ostrell
