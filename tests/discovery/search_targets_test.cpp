// The ranges of a directed search: what counts as a CIDR, the bound, and
// the host addresses each range gives.
#include "discovery/search_targets.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

TEST(SearchTargets, ReadsCidrRangesAndNamesTheWordAtFault)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> ranges; // as Text() gives them; empty: refused
        const char* error;               // part of the error
    };
    const Case cases[] = {
        {"198.18.4.0/22", {"198.18.4.0/22"}, ""},
        {"198.18.4.7/22", {"198.18.4.0/22"}, ""}, // host bits cleared
        {"10.0.0.5", {"10.0.0.5/32"}, ""},
        {"10.0.0.0/24, 10.0.1.0/24", {"10.0.0.0/24", "10.0.1.0/24"}, ""},
        {"10.0.0.0/20", {"10.0.0.0/20"}, ""}, // 4094 addresses: within the bound
        {"10.0.0.0/33", {}, "'10.0.0.0/33' is not an IPv4 network"},
        {"10.0.0/24", {}, "'10.0.0/24' is not"},
        {"10.0.0.256/24", {}, "'10.0.0.256/24' is not"},
        {"010.0.0.1", {}, "'010.0.0.1' is not"},
        {"0x0a.0.0.1", {}, "'0x0a.0.0.1' is not"},
        {"10.0.0.0/", {}, "'10.0.0.0/' is not"},
        {"10.0.0.0/24,", {}, "'' is not"},
        {"", {}, "'' is not"},
        {"10.0.0.0/19", {}, "the ranges hold 8190 addresses; one search sends to at most 4096"},
        {"10.0.0.0/21,10.1.0.0/21", {"10.0.0.0/21", "10.1.0.0/21"}, ""}, // 4092
        {"10.0.0.0/21,10.1.0.0/21,10.2.0.0/29", {}, "hold 4098 addresses"},
        // An address that several ranges hold is sent to once, so it counts once.
        {"10.0.0.0/20,10.0.0.0/20", {"10.0.0.0/20", "10.0.0.0/20"}, ""},
        {"10.0.0.0/20,10.0.4.0/22,10.0.15.254",
         {"10.0.0.0/20", "10.0.4.0/22", "10.0.15.254/32"},
         ""},
        {"10.0.0.0/20,10.0.16.0/30", {"10.0.0.0/20", "10.0.16.0/30"}, ""}, // 4096
        {"10.0.0.0/20,10.0.8.0/21,10.0.16.0/29", {}, "hold 4100 addresses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TargetList list = ParseTargetList(c.text);
        std::vector<std::string> texts;
        for (const TargetRange& range : list.ranges) {
            texts.push_back(range.Text());
        }
        EXPECT_EQ(texts, c.ranges);
        EXPECT_NE(list.error.find(c.error), std::string::npos) << list.error;
        EXPECT_EQ(list.error.empty(), !c.ranges.empty());
    }
}

TEST(SearchTargets, HostAddressesLeaveOutNetworkAndBroadcastOnce)
{
    const auto addresses = [](const char* text) {
        return TargetAddresses(ParseTargetList(text).ranges);
    };
    EXPECT_EQ(addresses("10.0.0.0/30"), (std::vector<std::uint32_t>{0x0A000001, 0x0A000002}));
    EXPECT_EQ(addresses("10.0.0.0/31"), (std::vector<std::uint32_t>{0x0A000000, 0x0A000001}));
    EXPECT_EQ(addresses("10.0.0.9"), (std::vector<std::uint32_t>{0x0A000009}));
    // Overlapping ranges send to an address once.
    EXPECT_EQ(addresses("10.0.0.0/30,10.0.0.2").size(), 2u);
    EXPECT_EQ(addresses("198.18.4.0/22").size(), 1022u);
}

TEST(SearchTargets, CountsTheDistinctAddressesTheSweepSendsTo)
{
    struct Case
    {
        const char* text;
        std::uint64_t addresses;
    };
    const Case cases[] = {
        {"10.0.0.0/24,10.0.1.0/24", 508},
        // A /23's middle addresses are hosts of it, its halves' edges are not.
        {"10.0.0.0/23,10.0.1.0/24", 510},
        {"10.0.1.0/24,10.0.0.0/23", 510},
        {"10.0.0.0/30,10.0.0.2,10.0.0.2/31", 3},
        {"10.0.0.0/19,10.0.0.0/20,10.0.8.0/21", 8190},
        {"0.0.0.0/0,10.0.0.0/8", 4294967294},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TargetList list = ParseTargetList(c.text);
        EXPECT_EQ(list.addresses, c.addresses);
        if (list.error.empty()) {
            EXPECT_EQ(TargetAddresses(list.ranges).size(), c.addresses);
        }
    }
}

} // namespace
} // namespace ostrell
