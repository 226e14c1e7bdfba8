// Runs inside the lab, whose host namespace has a known set of interfaces.
#include "discovery/reply_arrival.h"
#include "lab_support.h"
#include "platform/ipv4_text.h"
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

#ifndef _WIN32
// Address labels are a Linux thing.
TEST(NetworkInterfacesTest, ALabelledAddressBelongsToItsDeviceByIndex)
{
    ScopedLabChange label(
        {"ip", "addr", "add", "198.18.1.2/24", "dev", "lab-a", "label", "lab-a:1"},
        {"ip", "addr", "del", "198.18.1.2/24", "dev", "lab-a"});
    ASSERT_TRUE(label.Applied());
    EXPECT_EQ(InterfaceNameForAddress("198.18.1.2"), "lab-a:1");
    const unsigned index = InterfaceIndexForAddress("198.18.1.2");
    EXPECT_NE(index, 0u);
    EXPECT_EQ(index, InterfaceIndexForAddress(Env("OSTRELL_LAB_A_ADDR")));
    EXPECT_NE(index, InterfaceIndexForAddress(Env("OSTRELL_LAB_B_ADDR")));
    EXPECT_EQ(InterfaceIndexForAddress("198.19.99.99"), 0u);
}

// An interface that is down keeps its address in the list, marked so, and a
// search on every interface leaves it out.
TEST(NetworkInterfacesTest, AnInterfaceThatIsDownIsListedDownAndNotSearched)
{
    const auto upAddresses = AddressesToSearch();
    ASSERT_EQ(upAddresses.size(), 3u);
    ScopedLabChange down({"ip", "link", "set", "lab-b", "down"},
                         {"ip", "link", "set", "lab-b", "up"});
    ASSERT_TRUE(down.Applied());
    for (const InterfaceAddress& entry : ListIpv4Addresses()) {
        EXPECT_EQ(entry.up, entry.address != Env("OSTRELL_LAB_B_ADDR")) << entry.address;
    }
    const auto searched = AddressesToSearch();
    ASSERT_EQ(searched.size(), 2u);
    EXPECT_EQ(searched[0].address, *ParseIpv4Text(Env("OSTRELL_LAB_A_ADDR")));
    EXPECT_EQ(searched[1].address, *ParseIpv4Text(Env("OSTRELL_LAB_A2_ADDR")));
    EXPECT_EQ(searched[0].index, searched[1].index);
    EXPECT_EQ(searched[0].prefixLength, 24);
}

#endif

TEST(NetworkInterfacesTest, DeviceNameIsTheLabelUpToItsColon)
{
    EXPECT_EQ(DeviceNameOfLabel("eth0:1"), "eth0");
    EXPECT_EQ(DeviceNameOfLabel("eth0"), "eth0");
    EXPECT_EQ(DeviceNameOfLabel("br-lan:backup:2"), "br-lan");
}

TEST(NetworkInterfacesTest, FirstHostAddressIsAnAddressOfThisHost)
{
    // The lab's host namespace does not hold whatever the host name resolves
    // to, so the first interface address is the answer.
    EXPECT_EQ(FirstHostIpv4Address(), Env("OSTRELL_LAB_A_ADDR"));
}

} // namespace
} // namespace ostrell::platform
