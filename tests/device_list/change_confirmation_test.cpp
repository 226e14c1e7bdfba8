// Whether a sent change took, without a window: what each kind of command
// expects in the device's answer, how changes are followed over searches and
// rounds, and the notice line's words.
#include "addressing/sent_change.h"
#include "device_fixtures.h"
#include "device_list/change_confirmation.h"
#include "device_list/notice_text.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

using test::MakeDevice;

// Shared by the plain, moved, DHCP and factory answers, so that they count as one device and
// differ only in their settings.
constexpr const char* kMac = "02:00:00:00:00:01";

DeviceInfo Answer()
{
    return MakeDevice("cam", "198.18.1.10", kMac);
}

DeviceInfo FactoryAnswer()
{
    // Only the five addresses are replaced. The MAC stays, because a reset is matched to its
    // device by MAC as well as by these values.
    DeviceInfo device = Answer();
    device.SetIpAddress("192.168.80.218");
    device.SetSubnetMask("255.255.255.0");
    device.SetDefaultGateway("192.168.80.1");
    device.SetPrimaryDns("192.168.80.1");
    device.SetSecondaryDns("8.8.8.8");
    return device;
}

// Each case pairs a sent change with one later answer. The MAC must match for every kind of
// command; what else must match depends on the kind.
TEST(SentChange, AnswerShowsWhatEachCommandSent)
{
    DeviceInfo moved = Answer();
    moved.SetIpAddress("198.18.1.77");
    DeviceInfo dhcp = Answer();
    dhcp.SetDhcpEnabled(true);
    DeviceInfo dhcpElsewhere = dhcp;
    dhcpElsewhere.SetIpAddress("198.18.1.200");
    // The new IP address is right and only the gateway differs, which shows that one matching
    // address is not enough.
    DeviceInfo otherGateway = moved;
    otherGateway.SetDefaultGateway("198.18.1.254");
    DeviceInfo otherDevice = moved;
    otherDevice.SetMacAddress("02:00:00:00:00:02");

    // The rows run from network changes through a factory reset to a reboot. A reboot carries no
    // values to compare, so the same plain answer that refutes a reset confirms it.
    const struct
    {
        const char* what;
        SentChange change;
        DeviceInfo answer;
        bool shows;
    } cases[] = {
        {"addresses as sent", SetNetworkChange(moved), moved, true},
        {"old address still", SetNetworkChange(moved), Answer(), false},
        {"one address differs", SetNetworkChange(moved), otherGateway, false},
        {"DHCP sent off, answer on", SetNetworkChange(moved), dhcp, false},
        {"DHCP on: the server's address counts", SetNetworkChange(dhcp), dhcpElsewhere, true},
        {"DHCP sent on, answer off", SetNetworkChange(dhcp), Answer(), false},
        {"another device's answer", SetNetworkChange(moved), otherDevice, false},
        {"factory values", FactoryResetChange(kMac), FactoryAnswer(), true},
        {"reset not done", FactoryResetChange(kMac), Answer(), false},
        {"reboot: any answer", RebootChange(kMac), Answer(), true},
        {"reboot: another device", RebootChange(kMac), otherDevice, false},
    };
    for (const auto& c : cases) {
        // The case's words are added to a failure, because the loop would otherwise not show which
        // row failed.
        EXPECT_EQ(AnswerShowsChange(c.change, c.answer), c.shows) << c.what;
    }
}

TEST(ChangeConfirmation, OnlyASearchStartedAfterTheChangesConfirms)
{
    DeviceInfo moved = Answer();
    moved.SetIpAddress("198.18.1.77");
    DeviceInfo second = MakeDevice("cam2", "198.18.1.11", "02:00:00:00:00:02");
    ChangeConfirmation changes;
    EXPECT_TRUE(changes.empty());
    // Begin only records the changes. Confirmation also needs a SearchStarted call before the
    // answers are checked.
    changes.Begin({SetNetworkChange(moved), RebootChange(second.MacAddress())});
    // A search that was running when the commands went out.
    changes.Check(std::vector{moved, second});
    // Both answers would match, but they may have been given before the commands took effect, so
    // nothing is counted.
    EXPECT_EQ(changes.confirmed(), 0u);

    changes.SearchStarted();
    // Only the moved device answers, with its new address. The count goes to 1 of 2 and the
    // rebooting device is the one still waited for.
    changes.Check(std::vector{moved});
    EXPECT_EQ(changes.total(), 2u);
    EXPECT_EQ(changes.confirmed(), 1u);
    EXPECT_EQ(changes.WaitingMacs(), std::vector<std::string>{"02:00:00:00:00:02"});
    EXPECT_TRUE(changes.IsWaiting("02:00:00:00:00:02"));
    EXPECT_FALSE(changes.IsWaiting(kMac));

    // The rebooting device answers a later search; a confirmed change stays
    // confirmed when its device is silent.
    changes.SearchStarted();
    // The first device is missing from these answers, yet the count rises to 2 and does not fall
    // back to 1.
    changes.Check(std::vector{second});
    EXPECT_EQ(changes.confirmed(), 2u);
    EXPECT_TRUE(changes.WaitingMacs().empty());
    // Nothing left to follow: the next search forgets them.
    changes.SearchStarted();
    // The finished changes stay readable until this point, so the notice can show the full count
    // before they are dropped.
    EXPECT_TRUE(changes.empty());
}

// Three devices cover the three fates of a change when a second round begins: a is confirmed and
// dropped, b is waiting and gets a new command, c is new.
TEST(ChangeConfirmation, ANewRoundDropsConfirmedKeepsWaitingAndReplacesTheSameDevice)
{
    const DeviceInfo a = Answer();
    const DeviceInfo b = MakeDevice("b", "198.18.1.11", "02:00:00:00:00:02");
    const DeviceInfo c = MakeDevice("c", "198.18.1.12", "02:00:00:00:00:03");
    ChangeConfirmation changes;
    changes.Begin({RebootChange(a.MacAddress()), RebootChange(b.MacAddress())});
    changes.SearchStarted();
    changes.Check(std::vector{a});
    ASSERT_EQ(changes.confirmed(), 1u);

    DeviceInfo bMoved = b;
    bMoved.SetIpAddress("198.18.1.99");
    // The total stays 2: a's confirmed reboot goes, c's reboot comes in, and b's address change
    // takes the place of its reboot. One device therefore has at most one change to follow.
    changes.Begin({RebootChange(c.MacAddress()), SetNetworkChange(bMoved)});
    EXPECT_EQ(changes.total(), 2u);
    // The order is that of the new round's list, c before b, although b was followed earlier.
    EXPECT_EQ(changes.WaitingMacs(),
              (std::vector<std::string>{"02:00:00:00:00:03", "02:00:00:00:00:02"}));
    // b's reboot was replaced: its plain answer no longer confirms it.
    changes.SearchStarted();
    changes.Check(std::vector{b, c});
    EXPECT_EQ(changes.WaitingMacs(), std::vector<std::string>{"02:00:00:00:00:02"});

    // Nothing sent leaves everything as it was.
    changes.Begin({});
    // An empty round must not drop c's confirmed change as a real new round would, so the count
    // stays at 1 of 2.
    EXPECT_EQ(changes.total(), 2u);
    EXPECT_EQ(changes.confirmed(), 1u);
}

TEST(NoticeText, FilterCountAndChangesInBothLanguages)
{
    // The fields are the filter count, the total of changes, the confirmed ones and the waiting
    // MACs. A missing filter count or a total of zero leaves its part out of the line.
    const NoticeState filterOnly{FilterCount{3, 10}, 0, 0, {}};
    const NoticeState changesOnly{std::nullopt, 3, 2, {"AA:BB:CC:00:00:01"}};
    // The second MAC is spelled like two text markers. If inserted values were scanned again, it
    // would be replaced by other values of the sentence.
    const NoticeState both{FilterCount{0, 4}, 2, 0, {"AA:01", "%2%1"}};
    const NoticeState allConfirmed{std::nullopt, 2, 2, {}};
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    // With neither a filter nor changes there is no text at all, not even a separator.
    EXPECT_EQ(NoticeText({}), "");
    EXPECT_EQ(NoticeText(filterOnly), "showing 3 of 10");
    EXPECT_EQ(NoticeText(changesOnly), "2 of 3 changes confirmed; waiting for AA:BB:CC:00:00:01");
    // A device's MAC text is never read as a marker.
    EXPECT_EQ(NoticeText(both),
              "showing 0 of 4  |  0 of 2 changes confirmed; waiting for AA:01, %2%1");
    // With nobody left to wait for, the sentence ends after the count and has no waiting part.
    EXPECT_EQ(NoticeText(allConfirmed), "2 of 2 changes confirmed");
    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    // Chinese names the total before the part shown, 10 before 3, so values must be placed by
    // marker number and not by their order in the sentence.
    EXPECT_EQ(NoticeText(filterOnly), "显示 10 台中的 3 台");
    EXPECT_EQ(NoticeText(changesOnly), "3 项更改中已确认 2 项；等待 AA:BB:CC:00:00:01");
}

} // namespace
} // namespace ostrell
