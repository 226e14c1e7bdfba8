// The addresses no device can hold, by themselves and on the subnet a mask
// gives, and which masks name a subnet at all.
#include "addressing/address_rule.h"
#include "addressing/host_address.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ostrell {
namespace {

std::uint32_t Address(const std::string& text)
{
    return *ParseInetAddr(text);
}

TEST(HostAddressFaultOf, NamesWhyNoDeviceCanHoldTheAddress)
{
    struct Case
    {
        std::string address;
        std::string mask;
        std::optional<HostAddressFault> fault;
    };
    const std::vector<Case> cases = {
        {"0.0.0.0", "255.255.255.0", HostAddressFault::Unspecified},
        {"127.0.0.1", "255.0.0.0", HostAddressFault::Loopback},
        {"127.255.255.254", "255.255.255.0", HostAddressFault::Loopback},
        {"224.0.0.1", "255.255.255.0", HostAddressFault::Multicast},
        {"239.255.255.250", "255.255.255.0", HostAddressFault::Multicast},
        {"255.255.255.255", "255.255.255.0", HostAddressFault::Broadcast},
        {"198.18.1.255", "255.255.255.0", HostAddressFault::Broadcast},
        {"198.18.1.127", "255.255.255.128", HostAddressFault::Broadcast},
        {"10.255.255.255", "255.0.0.0", HostAddressFault::Broadcast},
        {"198.18.1.0", "255.255.255.0", HostAddressFault::NetworkAddress},
        {"198.18.1.128", "255.255.255.128", HostAddressFault::NetworkAddress},
        {"198.18.1.1", "255.255.255.0", std::nullopt},
        {"198.18.1.254", "255.255.255.0", std::nullopt},
        {"198.18.0.255", "255.255.254.0", std::nullopt}, // a host of 198.18.0.0/23
        {"198.18.1.255", "255.255.254.0", HostAddressFault::Broadcast},
        {"198.18.1.0", "255.255.254.0", std::nullopt},
        // A /31 or /32 has no broadcast or network address.
        {"198.18.1.0", "255.255.255.254", std::nullopt},
        {"198.18.1.1", "255.255.255.254", std::nullopt},
        {"198.18.1.255", "255.255.255.255", std::nullopt},
        // A mask that is not contiguous names no subnet.
        {"198.18.1.255", "255.0.255.0", std::nullopt},
        {"223.255.255.254", "255.255.255.0", std::nullopt},
        {"240.0.0.1", "255.255.255.0", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostAddressFaultOf(Address(c.address), Address(c.mask)), c.fault)
            << c.address << " " << c.mask;
    }
}

TEST(ContiguousPrefixLength, CountsTheLeadingOnesOfAContiguousMask)
{
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"0.0.0.0", 0},
        {"128.0.0.0", 1},
        {"255.0.0.0", 8},
        {"255.255.254.0", 23},
        {"255.255.255.0", 24},
        {"255.255.255.254", 31},
        {"255.255.255.255", 32},
        {"255.0.255.0", std::nullopt},
        {"0.255.255.255", std::nullopt},
        {"255.255.255.1", std::nullopt},
    };
    for (const auto& [mask, length] : cases) {
        EXPECT_EQ(ContiguousPrefixLength(Address(mask)), length) << mask;
    }
}

} // namespace
} // namespace ostrell
