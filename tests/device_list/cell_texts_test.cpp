/*
 * These tests fix the text that each column of the device table shows for a device record. A
 * record is filled through its setters, CellText turns one column of it into a string, and that
 * string is compared with literal text. Some of the words come from the language in use, which is
 * shared state, so the fixture selects English before each test and the parameterised fixture
 * inherits that step.
 */
#include "device_fixtures.h"
#include "device_list/cell_texts.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

class CellTexts : public ::testing::Test
{
protected:
    // The assertion stops a test whose language did not switch, since its "ON" and "Activated"
    // expectations would then fail for an unrelated reason.
    void SetUp() override { ASSERT_TRUE(LangSwitch(kLanguageEnglish)); }
};

TEST_F(CellTexts, FillsTheSixteenColumnsFromTheRecord)
{
    DeviceInfo device = test::MakeDevice("cam-1", "198.18.1.10", "00:11:22:33:44:55");
    device.SetDhcpByte(1);
    device.SetActivatedByte(1);
    // Entries are looked up by ColumnIndex, so their order must follow the column indices. The
    // first one is the row number 7 passed to CellText, not a value of the record.
    const char* const expected[kColumnCount] = {
        "7",           "cam-1",         "VX-200",     "SN-cam-1",   "V2.03",   "ON",
        "198.18.1.10", "255.255.255.0", "198.18.1.1", "198.18.1.1", "8.8.8.8", "00:11:22:33:44:55",
        "80",          "8000",          "2024-05-01", "Activated"};
    for (const ColumnSpec& entry : kColumns) {
        const int column = ColumnIndex(entry.column);
        EXPECT_EQ(CellText(device, entry.column, 7), expected[column]) << "column " << column;
    }
    // Count is the end marker and not a real column, so it gives empty text.
    EXPECT_EQ(CellText(device, Column::Count, 7), "");
}

struct NumberCase
{
    // Shown as hundredths with two padded decimals: 5 becomes V0.05 and 1234 becomes V12.34.
    std::uint32_t firmware;
    std::uint16_t webPort;
    // Both flag bytes count as set for any value but zero, which the cases check with 2, 7 and
    // 255.
    std::uint8_t dhcp;
    std::uint8_t activated;
    const char* firmwareText;
    const char* webPortText;
    const char* dhcpText;
    const char* activatedText;
};

class CellNumbers : public CellTexts, public ::testing::WithParamInterface<NumberCase>
{};

TEST_P(CellNumbers, ReadsFirmwarePortAndFlags)
{
    const NumberCase& c = GetParam();
    DeviceInfo device;
    device.SetFirmwareVersion(c.firmware);
    device.SetWebPort(c.webPort);
    device.SetDhcpByte(c.dhcp);
    device.SetActivatedByte(c.activated);
    EXPECT_EQ(CellText(device, Column::FirmwareVersion, 1), c.firmwareText);
    EXPECT_EQ(CellText(device, Column::WebPort, 1), c.webPortText);
    EXPECT_EQ(CellText(device, Column::Dhcp, 1), c.dhcpText);
    EXPECT_EQ(CellText(device, Column::ActivatedState, 1), c.activatedText);
}

// The last case holds the largest 32-bit firmware number: 4294967295 splits into 42949672 and 95,
// so no step may narrow or sign the value.
INSTANTIATE_TEST_SUITE_P(
    Values, CellNumbers,
    ::testing::Values(NumberCase{5, 0, 0, 0, "V0.05", "0", "OFF", "Not Activated"},
                      NumberCase{1234, 8080, 2, 7, "V12.34", "8080", "ON", "Activated"},
                      NumberCase{100, 65535, 255, 1, "V1.00", "65535", "ON", "Activated"},
                      NumberCase{0, 1, 1, 0, "V0.00", "1", "ON", "Not Activated"},
                      NumberCase{4294967295U, 443, 0, 1, "V42949672.95", "443", "OFF",
                                 "Activated"}));

TEST_F(CellTexts, ShowsTheWholeThirtyTwoByteModelAndName)
{
    DeviceInfo device;
    // Thirty-two characters leave no room for a terminator in a 32-byte field, so reading must
    // stop at the field's length.
    const std::string full(32, 'M');
    device.SetDeviceModel(full);
    device.SetDeviceNameBytes(full);
    EXPECT_EQ(CellText(device, Column::DeviceModel, 1), full);
    EXPECT_EQ(CellText(device, Column::DeviceName, 1), full);
}

TEST_F(CellTexts, DecodesAUtf8DeviceName)
{
    DeviceInfo device;
    device.SetDeviceNameBytes("\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA-1"); // 摄像机-1
    EXPECT_EQ(CellText(device, Column::DeviceName, 1), "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA-1");
}

TEST_F(CellTexts, KeepsTheLanguageOfTheMomentTheyAreMade)
{
    DeviceInfo device;
    device.SetDhcpByte(1);
    // The same record is read twice with only the language changed between, so the word must be
    // looked up at each call and not stored with the device.
    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    EXPECT_EQ(CellText(device, Column::Dhcp, 1), "\xE6\x89\x93\xE5\xBC\x80"); // 打开
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    EXPECT_EQ(CellText(device, Column::Dhcp, 1), "ON");
}

} // namespace
} // namespace ostrell
