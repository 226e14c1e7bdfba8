// Which interfaces a diagnosis looks at, where its one search goes out and
// which interface each answer is counted for.
#include "diagnosis/doctor_search.h"
#include "platform/ipv4_text.h"

#include <gtest/gtest.h>

namespace ostrell::diagnosis {
namespace {

using platform::HostInterface;

HostInterface Interface(std::string name, std::vector<HostInterface::Address> addresses,
                        bool up = true, bool running = true)
{
    HostInterface host;
    host.name = std::move(name);
    host.up = up;
    host.running = running;
    host.addresses = std::move(addresses);
    return host;
}

// The tests refer to these by position: 0 has two addresses, 1 has one, 2 is up without an
// address, and 3 has an address but is down.
std::vector<HostInterface> Host()
{
    return {Interface("eth0", {{"192.168.1.20", 24}, {"10.0.0.5", 8}}),
            Interface("eth1", {{"172.16.0.1", 16}}), Interface("eth2", {}),
            Interface("eth3", {{"192.168.9.1", 24}}, false, false)};
}

// Takes the list by value so that the interfaces can be moved out of it; the firewall findings
// stay at their defaults.
HostFindings FindingsOf(std::vector<HostInterface> interfaces)
{
    HostFindings findings;
    for (HostInterface& host : interfaces) {
        findings.interfaces.push_back({std::move(host), {}});
    }
    return findings;
}

TEST(DoctorSearchTest, SelectsByNameAddressOrAll)
{
    EXPECT_EQ(SelectInterfaces(Host(), "all")->size(), 4u);
    EXPECT_EQ(SelectInterfaces(Host(), "")->size(), 4u);
    const auto byName = SelectInterfaces(Host(), "eth1");
    ASSERT_TRUE(byName.has_value());
    ASSERT_EQ(byName->size(), 1u);
    EXPECT_EQ(byName->front().name, "eth1");
    const auto bySecondAddress = SelectInterfaces(Host(), "10.0.0.5");
    ASSERT_TRUE(bySecondAddress.has_value());
    EXPECT_EQ(bySecondAddress->front().name, "eth0");
    EXPECT_FALSE(SelectInterfaces(Host(), "wlan0").has_value());
    EXPECT_FALSE(SelectInterfaces(Host(), "192.168.1.21").has_value());
}

TEST(DoctorSearchTest, SearchesEveryInterfaceAtOnceOrTheOneGiven)
{
    // The flag asks for all interfaces at once; without it the search goes out from the address of
    // the one interface given.
    EXPECT_EQ(DoctorSearchAddress(FindingsOf(Host()), true), kAllInterfaces);
    EXPECT_EQ(DoctorSearchAddress(FindingsOf({Host()[1]}), false), "172.16.0.1");
    // Without a link or an address there is nothing to search.
    EXPECT_EQ(DoctorSearchAddress(FindingsOf({Host()[2], Host()[3]}), true), "");
    EXPECT_EQ(DoctorSearchAddress(FindingsOf({Host()[3]}), false), "");
}

// Dereferences the parse result unchecked, so pass only valid IPv4 literals.
ReplyArrival At(const char* address)
{
    return {*platform::ParseIpv4Text(address), 24};
}

TEST(DoctorSearchTest, CountsEachAnswerForTheInterfaceItCameIn)
{
    const HostFindings findings = FindingsOf(Host());
    const std::vector<ReplyArrival> arrivals = {At("192.168.1.20"), At("10.0.0.5"),
                                                At("172.16.0.1"), At("192.168.1.20"),
                                                At("203.0.113.9")};
    const auto counts = CountAnswers(findings, std::string(kAllInterfaces), arrivals, 5);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_TRUE(counts[0].searched);
    EXPECT_EQ(counts[0].devices, 3u); // two addresses, one interface
    EXPECT_TRUE(counts[1].searched);
    EXPECT_EQ(counts[1].devices, 1u);
    EXPECT_FALSE(counts[2].searched); // no address
    EXPECT_FALSE(counts[3].searched); // down
    EXPECT_EQ(counts[3].devices, 0u);

    // With a single interface searched and no arrivals recorded, the total of 7 devices is
    // credited to that interface.
    const auto one = CountAnswers(FindingsOf({Host()[1]}), "172.16.0.1", {}, 7);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].searched);
    EXPECT_EQ(one[0].devices, 7u);
}

// Requests are matched by source address, datagrams by interface index, so the two kinds of
// counters can land on an interface independently.
TEST(DoctorSearchTest, CountersGoToTheInterfaceOfTheirAddressOrIndex)
{
    HostFindings findings = FindingsOf(Host());
    for (std::size_t i = 0; i < findings.interfaces.size(); ++i) {
        // Gives the indexes 10 to 13, so 10 below means eth0 and 99 matches no interface.
        findings.interfaces[i].host.index = static_cast<unsigned>(10 + i);
    }
    SearchCounters counters;
    counters.requests = {{*platform::ParseIpv4Text("192.168.1.20"), 2, 0},
                         {*platform::ParseIpv4Text("10.0.0.5"), 1, 1},
                         {*platform::ParseIpv4Text("172.16.0.1"), 0, 2}};
    ReceiveCounts onFirst;
    onFirst.index = 10;
    onFirst.received = 7;
    ReceiveCounts elsewhere;
    elsewhere.index = 99;
    elsewhere.received = 1;
    counters.interfaces = {onFirst, elsewhere};

    // AddCounters gets one entry per interface, in the same order as the findings, so the vector
    // is sized beforehand.
    std::vector<InterfaceSearch> counts(findings.interfaces.size());
    AddCounters(findings, counters, counts);
    EXPECT_EQ(counts[0].requestsSent, 3u); // two addresses, one interface
    EXPECT_EQ(counts[0].requestsRefused, 1u);
    EXPECT_EQ(counts[0].datagrams.received, 7u);
    EXPECT_EQ(counts[1].requestsSent, 0u);
    EXPECT_EQ(counts[1].requestsRefused, 2u);
    // The datagram counted under index 99 must not be credited to some other interface.
    EXPECT_EQ(counts[1].datagrams.received, 0u);
    EXPECT_EQ(counts[3].datagrams.received, 0u);
}

} // namespace
} // namespace ostrell::diagnosis
