// Which listed devices hold an address a change is about to give.
#include "addressing/held_addresses.h"
#include "hostile_texts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

TEST(HoldersOf, ListsOtherDevicesOnTheSameAddress)
{
    const std::vector<HeldAddress> listed = {{"198.18.1.10", "m1"}, {"198.18.1.10", "m2"},
                                             {"198.18.1.11", "m3"}, {"0.0.0.0", "m4"},
                                             {"junk", "m5"},        {"198.18.1.10", "m2"}};
    struct Case
    {
        std::string ip;
        std::string mac;
        std::vector<std::string> holders;
    };
    for (const Case& c : {
             Case{"198.18.1.10", "m9", {"m1", "m2"}},
             Case{"198.18.1.10", "m1", {"m2"}}, // its own address does not count
             Case{"198.18.1.11", "m3", {}},
             Case{"3323068683", "m9", {"m3"}}, // 198.18.1.11 in the classic reading
             Case{"198.18.1.12", "m9", {}},
             Case{"0.0.0.0", "m9", {}},
             Case{"junk", "m9", {}},
         }) {
        SCOPED_TRACE(c.ip + " for " + c.mac);
        EXPECT_EQ(HoldersOf(listed, c.ip, c.mac), c.holders);
    }
}

// The batch question names the devices that hold an address in the form the
// windows show device texts: a hostile MAC text cannot reorder its line.
TEST(BatchAddressesHeld, NamesTheHoldersAsTheWindowsShowThem)
{
    DeviceInfo moving;
    moving.SetIpAddress("198.18.1.5");
    moving.SetMacAddress("02:00:00:00:00:01");
    const std::vector<DeviceInfo> devices = {moving};
    const BatchAssignment assignment =
        BatchAssignment::Addresses(BatchPlan(0xC612013Cu, ""), "198.18.1.1"); // from 198.18.1.60
    for (const test::HostileText& hostile : test::HostileTexts()) {
        const std::vector<HeldAddress> listed = {{"198.18.1.5", "02:00:00:00:00:01"},
                                                 {"198.18.1.60", hostile.text}};
        EXPECT_EQ(BatchAddressesHeld(listed, devices, assignment),
                  std::vector<std::string>{"198.18.1.60 (" + hostile.window + ")"})
            << hostile.what;
    }
}

} // namespace
} // namespace ostrell
