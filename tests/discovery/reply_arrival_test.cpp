// Which searched address a reply of a search on every interface counts as
// arriving on.
#include "discovery/reply_arrival.h"
#include "platform/ipv4_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

// Runs ChooseArrival over a table of cases against the fixed list kSearched. Each case gives the
// receiving interface's index, the datagram's destination and the device's own IP text, and
// expects one searched address with its prefix length. The cases fix an order of preference: an
// address of that interface on the device's subnet, then the address the datagram was sent to,
// then the interface's first entry. The order of kSearched is therefore part of the expected
// results.
std::uint32_t A(const std::string& text)
{
    return *platform::ParseIpv4Text(text);
}

// eth0 (index 2) holds 198.18.1.1/24 and 198.18.11.1/24, eth1 (index 3)
// holds 198.18.2.1/24.
const std::vector<SearchedAddress> kSearched = {
    {A("198.18.1.1"), 24, 2}, {A("198.18.11.1"), 24, 2}, {A("198.18.2.1"), 24, 3}};

TEST(ChooseArrival, PrefersTheInterfacesAddressOnTheDevicesSubnet)
{
    struct Case
    {
        const char* what;
        unsigned index;
        std::string destination;
        // Stays text, unlike the destination, so that a case can pass "junk"; A needs a text that
        // parses.
        std::string deviceIp;
        ReplyArrival expected;
    };
    for (const Case& c : {
             Case{"on the first subnet", 2, "198.18.1.1", "198.18.1.40", {A("198.18.1.1"), 24}},
             Case{"sent to the second address, on the first subnet",
                  2,
                  "198.18.11.1",
                  "198.18.1.40",
                  {A("198.18.1.1"), 24}},
             Case{"on the second subnet", 2, "198.18.1.1", "198.18.11.9", {A("198.18.11.1"), 24}},
             Case{"on no subnet: the address it was sent to",
                  2,
                  "198.18.11.1",
                  "192.168.80.218",
                  {A("198.18.11.1"), 24}},
             Case{"on no subnet, a broadcast: the interface's first",
                  2,
                  "255.255.255.255",
                  "192.168.80.218",
                  {A("198.18.1.1"), 24}},
             Case{"an IP text that is no address", 3, "198.18.2.1", "junk", {A("198.18.2.1"), 24}},
             Case{"another segment's address on eth1",
                  3,
                  "198.18.2.1",
                  "198.18.1.40",
                  {A("198.18.2.1"), 24}},
             Case{"an interface that was not searched", 1, "127.0.0.1", "198.18.1.40", {}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseArrival(kSearched, c.index, A(c.destination), c.deviceIp), c.expected);
    }
}

} // namespace
} // namespace ostrell
