// Runs inside the lab, whose host namespace has a known set of interfaces.
#include "platform/network_interfaces.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace ostrell::platform {
namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

TEST(NetworkInterfacesTest, ListsTheLabAddressesInInterfaceOrderWithoutLoopback)
{
    const auto addresses = ListIpv4Addresses();
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[0].address, Env("OSTRELL_LAB_A_ADDR"));
    EXPECT_EQ(addresses[1].address, Env("OSTRELL_LAB_A2_ADDR"));
    EXPECT_EQ(addresses[2].address, Env("OSTRELL_LAB_B_ADDR"));
    for (const InterfaceAddress& entry : addresses) {
        EXPECT_EQ(entry.prefixLength, 24) << entry.address; // the lab's segments are /24
    }
    EXPECT_EQ(addresses[0].interfaceName, addresses[1].interfaceName);
    EXPECT_NE(addresses[0].interfaceName, addresses[2].interfaceName);
    EXPECT_EQ(InterfaceNameForAddress(Env("OSTRELL_LAB_B_ADDR")), addresses[2].interfaceName);
    EXPECT_EQ(InterfaceNameForAddress("198.19.99.99"), "");
    EXPECT_EQ(InterfaceNameForAddress("0.0.0.0"), "");
}

TEST(NetworkInterfacesTest, FirstHostAddressIsAnAddressOfThisHost)
{
    // The lab's host namespace does not hold whatever the host name resolves
    // to, so the first interface address is the answer.
    EXPECT_EQ(FirstHostIpv4Address(), Env("OSTRELL_LAB_A_ADDR"));
}

} // namespace
} // namespace ostrell::platform
