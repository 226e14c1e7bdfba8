// An exported list, edited as a user edits it in a spreadsheet, is a plan:
// the export's CSV and JSON read back, the edited rows ready, the rest
// unchanged, and the device texts (a MAC a spreadsheet would take for a
// formula, a name with commas, quotes and a line break) come back exact.
#include "device_export/device_record.h"
#include "device_export/output_formats.h"
#include "platform/ipv4_text.h"
#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_words.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ostrell {
namespace {

std::vector<DeviceInfo> Devices()
{
    std::vector<DeviceInfo> devices(3);
    const char* const names[] = {"Gate \"A\", east\nside", "=HYPERLINK(\"x\")", "前台摄像机"};
    const char* const macs[] = {"02:00:00:00:00:01", "-02:00:00:00:00:02", "+02:00:00:00:00:03"};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        DeviceInfo& device = devices[i];
        device.SetDeviceNameBytes(names[i]);
        device.SetIpAddress("198.18.1." + std::to_string(51 + i));
        device.SetSubnetMask("255.255.255.0");
        device.SetDefaultGateway("198.18.1.1");
        device.SetPrimaryDns("198.18.1.2");
        device.SetSecondaryDns("8.8.8.8");
        device.SetMacAddress(macs[i]);
    }
    devices[2].SetDhcpEnabled(true);
    return devices;
}

// The devices as a search hands them over, where no arrival is told.
std::vector<FoundDevice> Found(const std::vector<DeviceInfo>& devices)
{
    std::vector<FoundDevice> found;
    for (const DeviceInfo& device : devices) {
        found.push_back({device, {}, false});
    }
    return found;
}

std::vector<ListedDevice> Listed(const std::vector<DeviceInfo>& devices)
{
    std::vector<ListedDevice> listed;
    for (const DeviceInfo& device : devices) {
        listed.push_back({device, {*platform::ParseIpv4Text("198.18.1.1"), 24}, false});
    }
    return listed;
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

void ExpectEditedRowsReady(const std::string& fileName, const std::string& edited,
                           const std::vector<DeviceInfo>& devices)
{
    const PlanReadResult read = ParsePlan(fileName, edited);
    ASSERT_TRUE(read.plan) << DescribePlanError(read.error);
    EXPECT_EQ(IgnoredColumnsNotice(*read.plan)
                  .find(fileName + ": the exported list's columns "
                                   "name, model,"),
              0u)
        << IgnoredColumnsNotice(*read.plan);
    const PlanCheck check = CheckPlan(read.plan->rows, Listed(devices));
    ASSERT_EQ(check.rows.size(), 3u);
    EXPECT_EQ(check.rows[0].status, RowStatus::Unchanged);
    ASSERT_EQ(check.rows[1].status, RowStatus::Ready);
    EXPECT_EQ(check.rows[1].device, 1u);
    ASSERT_EQ(check.rows[1].changes.size(), 1u);
    EXPECT_EQ(ChangeWords(check.rows[1].changes[0]), "ip 198.18.1.52 -> 198.18.1.80");
    ASSERT_EQ(check.rows[2].status, RowStatus::Ready);
    EXPECT_EQ(check.rows[2].device, 2u);
    ASSERT_EQ(check.rows[2].changes.size(), 1u);
    EXPECT_EQ(ChangeWords(check.rows[2].changes[0]), "dhcp on -> off");
}

TEST(PlanRoundTrip, ExportedCsvEditedIsAPlan)
{
    const std::vector<DeviceInfo> devices = Devices();
    // The window's export file: a byte-order mark, the formula guard on the
    // MACs that start with - and +.
    std::string csv = FormatExportFile(OutputFormat::Csv, MakeDeviceRecords(Found(devices)));
    ASSERT_NE(csv.find(",'-02:00:00:00:00:02,"), std::string::npos) << csv;
    // A spreadsheet's edits: one address, one DHCP switch, CRLF line ends.
    Replace(csv, "198.18.1.52,", "198.18.1.80,");
    Replace(csv, "true,198.18.1.53", "false,198.18.1.53");
    std::string crlf;
    for (const char c : csv) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    ExpectEditedRowsReady("list.csv", crlf, devices);
}

TEST(PlanRoundTrip, ExportedJsonEditedIsAPlan)
{
    const std::vector<DeviceInfo> devices = Devices();
    std::string json = FormatJson(MakeDeviceRecords(Found(devices)));
    Replace(json, "\"198.18.1.52\"", "\"198.18.1.80\"");
    Replace(json, "\"dhcp\": true", "\"dhcp\": false");
    ExpectEditedRowsReady("list.json", json, devices);
}

// MAC texts a device may send that a spreadsheet or a careless reader would
// change: formula starts, the formula guard itself, blanks around it, and
// control characters the CSV shows as '?'. Listed together, so that a text
// and its guarded or trimmed twin are both there.
struct MacCase
{
    const char* mac;
    bool roundTrips; // false: CSV shows it changed, so no row may name any device by it
};

constexpr MacCase kMacCases[] = {
    {"-02:00:00:00:00:09", true},
    {"'-02:00:00:00:00:09", true},
    {"''-02:00:00:00:09", true},
    {"+02:00:00:00:00:0a", true},
    {"=02:00:00:00:00:0b", true},
    {"@02:00:00:00:00:0c", true},
    {" -02:00:00:00:00:0d", true},
    {"'02:00:00:00:00:0e", true},
    {"02:00:00:00:00:0e", true},
    {"02:00:00:00:00:0f ", true},
    {"02:00:00:00:00:0f", true},
    {" 02:00:00:00:00:10", true},
    {"02:00:00:00:00:10", true},
    {"'", true},
    {"''", true},
    {"\t02:00:00:00:00:11", false},
    {"\r02:00:00:00:00:12", false},
};

// Every device of the fleet gets a row that moves it to a new address: each
// row must name its own device, so the command it makes goes there and to no
// other; a MAC the CSV cannot show as it is names none.
void ExpectEveryRowNamesItsOwnDevice(const std::string& fileName, std::string exported,
                                     const std::vector<DeviceInfo>& devices, bool json)
{
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const std::string ip = "198.18.1." + std::to_string(100 + i);
        Replace(exported, (json ? "\"" + ip + "\"" : "," + ip + ","),
                (json ? "\"198.18.2." + std::to_string(100 + i) + "\""
                      : ",198.18.2." + std::to_string(100 + i) + ","));
    }
    const PlanReadResult read = ParsePlan(fileName, exported);
    ASSERT_TRUE(read.plan) << DescribePlanError(read.error);
    const PlanCheck check = CheckPlan(read.plan->rows, Listed(devices));
    ASSERT_EQ(check.rows.size(), devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "MAC '" << kMacCases[i].mac << "'");
        const RowCheck& row = check.rows[i];
        if (json || kMacCases[i].roundTrips) {
            ASSERT_EQ(row.status,
                      json && !kMacCases[i].roundTrips ? RowStatus::Invalid : RowStatus::Ready)
                << (row.problem ? ProblemWords(*row.problem) : "");
            EXPECT_EQ(row.device, std::optional<std::size_t>(i));
            if (row.status == RowStatus::Ready) {
                EXPECT_EQ(row.target.MacAddress(), kMacCases[i].mac);
            }
        } else {
            EXPECT_EQ(row.status, RowStatus::NotFound);
            EXPECT_EQ(row.device, std::nullopt);
        }
    }
}

TEST(PlanRoundTrip, EveryMacTextNamesOnlyItsOwnDevice)
{
    std::vector<DeviceInfo> devices;
    for (const MacCase& c : kMacCases) {
        DeviceInfo& device = devices.emplace_back();
        device.SetDeviceNameBytes("Cam");
        device.SetIpAddress("198.18.1." + std::to_string(100 + devices.size() - 1));
        device.SetSubnetMask("255.255.0.0");
        device.SetDefaultGateway("198.18.1.1");
        device.SetPrimaryDns("198.18.1.2");
        device.SetSecondaryDns("8.8.8.8");
        device.SetMacAddress(c.mac);
    }
    const std::vector<DeviceRecord> records = MakeDeviceRecords(Found(devices));
    {
        SCOPED_TRACE("CSV");
        ExpectEveryRowNamesItsOwnDevice("list.csv", FormatExportFile(OutputFormat::Csv, records),
                                        devices, false);
    }
    {
        // JSON keeps every text exact; a control character is refused by the check.
        SCOPED_TRACE("JSON");
        ExpectEveryRowNamesItsOwnDevice("list.json", FormatJson(records), devices, true);
    }
}

} // namespace
} // namespace ostrell
