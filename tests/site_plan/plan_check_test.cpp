// Every status of the check, as a table of small plans against a fixed list
// of devices, read the way the command-line tool prints them.
#include "platform/ipv4_text.h"
#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_words.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

constexpr const char* kHeader = "mac,ip,mask,gateway,dns1,dns2,dhcp\n";

// Builds a device whose own values all pass the check, with DHCP off, so that a case fails only
// for what its row or a mark set in Fleet brings in.
ListedDevice Listed(const std::string& mac, const std::string& ip)
{
    ListedDevice listed;
    DeviceInfo& device = listed.info;
    device.SetDeviceNameBytes("Cam " + ip);
    device.SetIpAddress(ip);
    device.SetSubnetMask("255.255.255.0");
    device.SetDefaultGateway("198.18.1.1");
    device.SetPrimaryDns("198.18.1.2");
    device.SetSecondaryDns("8.8.8.8");
    device.SetMacAddress(mac);
    device.SetWebPort(80);
    listed.arrival = {*platform::ParseIpv4Text("198.18.1.1"), 24};
    return listed;
}

// The cases rely on this list's order and marks: the MAC ending in 03 has conflicting answers, 04
// has DHCP on and 05 has an empty second DNS server. The last two MACs differ only in letter case,
// so an exact spelling finds one of them while a mixed one such as aa:BB:cc:00:00:07 matches both.
std::vector<ListedDevice> Fleet()
{
    std::vector<ListedDevice> fleet = {
        Listed("02:00:00:00:00:01", "198.18.1.51"), Listed("02:00:00:00:00:02", "198.18.1.52"),
        Listed("02:00:00:00:00:03", "198.18.1.53"), Listed("02:00:00:00:00:04", "198.18.1.54"),
        Listed("02:00:00:00:00:05", "198.18.1.55"), Listed("AA:BB:CC:00:00:06", "198.18.1.56"),
        Listed("aa:bb:cc:00:00:07", "198.18.1.57"), Listed("AA:BB:CC:00:00:07", "198.18.1.58"),
    };
    // The marks go by position, so a device inserted earlier in the list would shift them onto
    // other MACs.
    fleet[2].macConflict = true;
    fleet[3].info.SetDhcpEnabled(true);
    // This makes a plain address change for the device invalid unless the row also gives dns2,
    // because the device's own value would be sent along and is checked too.
    fleet[4].info.SetSecondaryDns("");
    return fleet;
}

// "status: changes / problem | warnings", as the tool's table words it.
std::string RowText(const RowCheck& row)
{
    std::string text = StatusWord(row.status);
    for (const FieldChange& change : row.changes) {
        text += ": " + ChangeWords(change);
    }
    // A row carries at most one problem, so a row with several faults shows which of them the
    // check puts first.
    if (row.problem) {
        text += ": " + ProblemWords(*row.problem);
    }
    for (const RowWarning& warning : row.warnings) {
        text += " | " + WarningWords(warning);
    }
    return text;
}

struct CheckCase
{
    const char* name;
    std::string rows; // CSV rows under kHeader
    std::vector<std::string> expected;
};

// A row's status can depend on the other rows. An address held by a listed device is free only if
// that device's own row can go out and moves it away, which lets two devices swap. The chain case
// shows the reverse: 01 wants the address of 02, and 02 wants that of 03, which has no row. So 02
// is in conflict and stays, and 01 is in conflict as well. A row that switches DHCP on makes no
// claim to the address it gives, so another row may use the same one.
TEST(PlanCheck, EveryRowGetsOneStatus)
{
    const std::vector<CheckCase> cases = {
        {"ready", "02:00:00:00:00:01,198.18.1.60,,,,,\n", {"ready: ip 198.18.1.51 -> 198.18.1.60"}},
        {"several fields change",
         "02:00:00:00:00:01,,255.255.0.0,,198.18.1.3,,\n",
         {"ready: mask 255.255.255.0 -> 255.255.0.0: dns1 198.18.1.2 -> 198.18.1.3"}},
        {"unchanged", "02:00:00:00:00:01,198.18.1.51,255.255.255.0,,,,off\n", {"unchanged"}},
        {"not found", "02:00:00:00:00:99,198.18.1.61,,,,,\n", {"not found"}},
        {"invalid address",
         "02:00:00:00:00:01,198.18.1.300,,,,,\n",
         {"invalid: column 'ip': '198.18.1.300' is not a valid IPv4 address"}},
        {"all ones is no address",
         "02:00:00:00:00:01,,255.255.255.255,,,,\n",
         {"invalid: column 'mask': '255.255.255.255' is not a valid IPv4 address"}},
        {"longer than the device's field",
         "02:00:00:00:00:01,,,198.18.1.0000001,,,\n",
         {"invalid: column 'gateway': '198.18.1.0000001' is longer than 15 characters"}},
        {"DHCP word",
         "02:00:00:00:00:01,,,,,,maybe\n",
         {"invalid: column 'dhcp': 'maybe' is none of on/off, true/false, 1/0"}},
        {"no MAC", ",198.18.1.60,,,,,\n", {"invalid: column 'mac': no MAC address"}},
        {"MAC too long",
         "02:00:00:00:00:01:02:03,198.18.1.60,,,,,\n",
         {"invalid: column 'mac': longer than 19 characters"}},
        {"control character",
         "02:00:00:00:00:01,\"198.18.1.60\x07\",,,,,\n",
         {"invalid: column 'ip': holds a control character"}},
        {"the device's own value breaks the rule",
         "02:00:00:00:00:05,198.18.1.65,,,,,\n",
         {"invalid: column 'dns2': the device's own value '' is not a valid IPv4 address; give "
          "one in the plan"}},
        {"the device's own value given in the plan",
         "02:00:00:00:00:05,198.18.1.65,,,,8.8.4.4,\n",
         {"ready: ip 198.18.1.55 -> 198.18.1.65: dns2  -> 8.8.4.4"}},
        {"MAC conflict mark",
         "02:00:00:00:00:03,198.18.1.63,,,,,\n",
         {"conflict: column 'mac': the device's answers disagree (MAC conflict); no command goes "
          "to it"}},
        {"the same device twice",
         "02:00:00:00:00:01,198.18.1.60,,,,,\n02:00:00:00:00:01,,,,,,on\n",
         {"conflict: column 'mac': the same device is named on line 3",
          "conflict: column 'mac': the same device is named on line 2"}},
        {"one device on five rows: three other lines named, the rest counted",
         "02:00:00:00:00:01,,,,,,on\n02:00:00:00:00:01,,,,,,on\n02:00:00:00:00:01,,,,,,on\n"
         "02:00:00:00:00:01,,,,,,on\n02:00:00:00:00:01,,,,,,on\n",
         {"conflict: column 'mac': the same device is named on line 3, 4, 5 and 1 more",
          "conflict: column 'mac': the same device is named on line 2, 4, 5 and 1 more",
          "conflict: column 'mac': the same device is named on line 2, 3, 5 and 1 more",
          "conflict: column 'mac': the same device is named on line 2, 3, 4 and 1 more",
          "conflict: column 'mac': the same device is named on line 2, 3, 4 and 1 more"}},
        {"one address on five rows",
         "02:00:00:00:00:01,198.18.1.70,,,,,\n02:00:00:00:00:02,198.18.1.70,,,,,\n"
         "02:00:00:00:00:05,198.18.1.70,,,,,\nAA:BB:CC:00:00:06,198.18.1.70,,,,,\n"
         "AA:BB:CC:00:00:07,198.18.1.70,,,,,\n",
         {"conflict: column 'ip': the same address is given on line 3, 4, 5 and 1 more",
          "conflict: column 'ip': the same address is given on line 2, 4, 5 and 1 more",
          "conflict: column 'ip': the same address is given on line 2, 3, 5 and 1 more",
          "conflict: column 'ip': the same address is given on line 2, 3, 4 and 1 more",
          "conflict: column 'ip': the same address is given on line 2, 3, 4 and 1 more"}},
        {"the same device in another letter case",
         "AA:BB:CC:00:00:06,,,,,,on\n"
         "aa:bb:cc:00:00:06,,,,,,off\n",
         {"conflict: column 'mac': the same device is named on line 3",
          "conflict: column 'mac': the same device is named on line 2"}},
        {"the same address twice, by value",
         "02:00:00:00:00:01,198.18.1.70,,,,,\n"
         "02:00:00:00:00:02,198.18.1.0106,,,,,\n",
         {"conflict: column 'ip': the same address is given on line 3",
          "conflict: column 'ip': the same address is given on line 2"}},
        {"an address given twice is no clash when DHCP takes over",
         "02:00:00:00:00:01,198.18.1.70,,,,,\n02:00:00:00:00:02,198.18.1.70,,,,,on\n",
         {"ready: ip 198.18.1.51 -> 198.18.1.70",
          "ready: ip 198.18.1.52 -> 198.18.1.70: dhcp off -> on"}},
        {"held by a listed device the plan does not move",
         "02:00:00:00:00:01,198.18.1.52,,,,,\n",
         {"conflict: column 'ip': the address is held by 02:00:00:00:00:02, which the plan does "
          "not move"}},
        {"held by a device the plan moves away",
         "02:00:00:00:00:01,198.18.1.52,,,,,\n"
         "02:00:00:00:00:02,198.18.1.62,,,,,\n",
         {"ready: ip 198.18.1.51 -> 198.18.1.52", "ready: ip 198.18.1.52 -> 198.18.1.62"}},
        {"two devices swap addresses",
         "02:00:00:00:00:01,198.18.1.52,,,,,\n"
         "02:00:00:00:00:02,198.18.1.51,,,,,\n",
         {"ready: ip 198.18.1.51 -> 198.18.1.52", "ready: ip 198.18.1.52 -> 198.18.1.51"}},
        {"a row that cannot go out moves nothing",
         "02:00:00:00:00:01,198.18.1.52,,,,,\n"
         "02:00:00:00:00:02,198.18.1.53,,,,,\n",
         {"conflict: column 'ip': the address is held by 02:00:00:00:00:02, which the plan does "
          "not move",
          "conflict: column 'ip': the address is held by 02:00:00:00:00:03, which the plan does "
          "not move"}},
        {"DHCP switched on", "02:00:00:00:00:01,,,,,,true\n", {"ready: dhcp off -> on"}},
        {"addresses no device can hold",
         "02:00:00:00:00:01,198.18.1.255,,,,,\n"
         "02:00:00:00:00:02,198.18.1.0,,,,,\n"
         "02:00:00:00:00:04,0.0.0.0,,,,,off\n"
         "AA:BB:CC:00:00:06,127.0.0.1,,,,,\n"
         "AA:BB:CC:00:00:07,224.0.0.1,,,,,\n"
         "02:00:00:00:00:05,,255.255.255.248,,,8.8.4.4,\n",
         {"invalid: column 'ip': '198.18.1.255' is the broadcast address of its subnet (mask "
          "255.255.255.0), which no device can hold",
          "invalid: column 'ip': '198.18.1.0' is the network address of its subnet (mask "
          "255.255.255.0), which no device can hold",
          "invalid: column 'ip': '0.0.0.0' is the unspecified address, which no device can hold",
          "invalid: column 'ip': '127.0.0.1' is a loopback address, which no device can hold",
          "invalid: column 'ip': '224.0.0.1' is a multicast address, which no device can hold",
          // The device's own address is the broadcast of the new mask.
          "invalid: column 'ip': '198.18.1.55' is the broadcast address of its subnet (mask "
          "255.255.255.248), which no device can hold"}},
        {"addresses a device can hold: DHCP takes over, a /31 has no broadcast, any other host",
         "02:00:00:00:00:01,198.18.1.255,,,,,on\n"
         "02:00:00:00:00:02,198.18.1.0,255.255.255.254,,,,\n"
         "02:00:00:00:00:04,0.0.0.0,,,,,\n"
         "AA:BB:CC:00:00:06,198.18.1.254,,,,,\n",
         {"ready: ip 198.18.1.51 -> 198.18.1.255: dhcp off -> on",
          "ready: ip 198.18.1.52 -> 198.18.1.0: mask 255.255.255.0 -> 255.255.255.254",
          "unchanged | DHCP stays on, so the addresses given are not used",
          "ready: ip 198.18.1.56 -> 198.18.1.254"}},
        {"a mask that is not contiguous is sent with a warning",
         "02:00:00:00:00:01,,255.0.255.0,,,,\n",
         {"ready: mask 255.255.255.0 -> 255.0.255.0 | the mask 255.0.255.0 is not contiguous (its "
          "one bits do not all come first); the device may not take it"}},

        {"DHCP stays on: the addresses are the server's",
         "02:00:00:00:00:04,198.18.1.64,,,,,\n",
         {"unchanged | DHCP stays on, so the addresses given are not used"}},
        {"DHCP switched off with an address",
         "02:00:00:00:00:04,198.18.1.64,,,,,0\n",
         {"ready: ip 198.18.1.54 -> 198.18.1.64: dhcp on -> off"}},
        {"warnings do not block",
         "02:00:00:00:00:01,10.0.0.5,,,,,\n",
         {"ready: ip 198.18.1.51 -> 10.0.0.5 | the gateway 198.18.1.1 is outside the subnet of "
          "10.0.0.5/255.255.255.0 | the new address is not on the subnet of 198.18.1.1/24, where "
          "the device answered: it will drop off this interface's list"}},
        {"a MAC in another letter case finds its device",
         "aa:bb:cc:00:00:06,198.18.1.66,,,,,\n",
         {"ready: ip 198.18.1.56 -> 198.18.1.66"}},
        {"a MAC that matches two devices only without case",
         "aa:BB:cc:00:00:07,,,,,,on\n",
         {"invalid: column 'mac': matches several devices when letter case is ignored "
          "(aa:bb:cc:00:00:07, AA:BB:CC:00:00:07); write it exactly as listed"}},
    };
    // One list serves all the cases and is const, so no case can change what the next one is
    // checked against.
    const std::vector<ListedDevice> fleet = Fleet();
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanReadResult read = ParsePlan("plan.csv", kHeader + c.rows);
        // Reading has to succeed even for rows meant to be invalid: a bad address, MAC or DHCP
        // word is a finding of the check, not a reading error. A plan that cannot be read ends the
        // whole test here, because there would be no rows to check.
        ASSERT_TRUE(read.plan) << DescribePlanError(read.error);
        const PlanCheck check = CheckPlan(read.plan->rows, fleet);
        std::vector<std::string> texts;
        for (const RowCheck& row : check.rows) {
            texts.push_back(RowText(row));
        }
        // Comparing the whole list also catches a missing, extra or reordered row.
        EXPECT_EQ(texts, c.expected);
    }
}

TEST(PlanCheck, ReadyRowSendsTheDevicesOwnBlockWithTheRowsTexts)
{
    // A copy of its own that can be changed, because the test plants a byte in the first device
    // before the check.
    std::vector<ListedDevice> fleet = Fleet();
    // Bytes the device sent past the edited part of a field go back as they came.
    fleet[0].info.Bytes()[DeviceInfo::kIpAddressOffset + 40] = 0x5A;
    // The address has only three parts and still counts as valid, which makes it a good probe: a
    // target that held a rewritten four-part form would differ from the text given in the plan.
    const PlanReadResult read =
        ParsePlan("plan.csv", std::string(kHeader) + "02:00:00:00:00:01,10.1.2,,,,,on\n");
    ASSERT_TRUE(read.plan);
    const PlanCheck check = CheckPlan(read.plan->rows, fleet);
    ASSERT_EQ(check.rows[0].status, RowStatus::Ready);
    // The row points to its device by position in the list passed to CheckPlan, and this MAC is
    // the first entry.
    ASSERT_EQ(check.rows[0].device, 0u);
    // Starting from the device's own block, not an empty one, makes the comparison cover
    // everything the row leaves alone: name, mask, gateway, DNS servers, web port and the planted
    // byte.
    DeviceInfo expected = fleet[0].info;
    expected.StoreAddressText(DeviceInfo::AddressField::IpAddress, "10.1.2");
    expected.SetDhcpEnabled(true);
    EXPECT_EQ(check.rows[0].target, expected);
    // Checked apart from the comparison above, which would still pass if storing the text wiped
    // this byte in both blocks.
    EXPECT_EQ(check.rows[0].target.Bytes()[DeviceInfo::kIpAddressOffset + 40], 0x5A);
}

TEST(PlanCheck, CountsAndBlocking)
{
    // One row for each status that does not block: a new address, a row with only a MAC, and a MAC
    // that is not in the list.
    const PlanReadResult read =
        ParsePlan("plan.csv", std::string(kHeader) + "02:00:00:00:00:01,198.18.1.60,,,,,\n"
                                                     "02:00:00:00:00:02,,,,,,\n"
                                                     "02:00:00:00:00:99,,,,,,\n");
    ASSERT_TRUE(read.plan);
    // The list is a temporary that is gone after this statement, so the counts below have to come
    // from what the check itself holds.
    const PlanCheck check = CheckPlan(read.plan->rows, Fleet());
    EXPECT_EQ(check.Count(RowStatus::Ready), 1u);
    EXPECT_EQ(check.Count(RowStatus::Unchanged), 1u);
    EXPECT_EQ(check.Count(RowStatus::NotFound), 1u);
    // A device that was not found does not hold back the rest of the plan.
    EXPECT_FALSE(check.Blocked());

    // Five parts are no IPv4 address, so this single row is invalid, and one such row is enough to
    // block the plan.
    const PlanReadResult bad =
        ParsePlan("plan.csv", std::string(kHeader) + "02:00:00:00:00:01,1.2.3.4.5,,,,,\n");
    ASSERT_TRUE(bad.plan);
    EXPECT_TRUE(CheckPlan(bad.plan->rows, Fleet()).Blocked());
}

} // namespace
} // namespace ostrell

namespace ostrell {
namespace {

// Groups are counted from the right, so the first may be shorter: 16380 splits into 16 and 380.
// The values 0 and 999 show that a number of up to three digits gets no comma, and 1000 is the
// first that does.
TEST(GroupedDigits, PutsACommaBeforeEachGroupOfThree)
{
    for (const auto& [digits, grouped] :
         std::vector<std::pair<std::string, std::string>>{{"0", "0"},
                                                          {"999", "999"},
                                                          {"1000", "1,000"},
                                                          {"16380", "16,380"},
                                                          {"1234567", "1,234,567"}}) {
        EXPECT_EQ(GroupedDigits(digits), grouped);
    }
}

} // namespace
} // namespace ostrell
