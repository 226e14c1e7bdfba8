// A directed search across the lab's router: the request goes by unicast to
// every host address of the remote /22, devices that answer by unicast are
// found with the range they were reached through, devices that answer by
// broadcast are not (their answer never crosses the router), and a broadcast
// search finds neither; a sweep of a directly connected subnet hears its
// last address.
#include "discovery/search.h"
#include "lab_support.h"

#include <chrono>
#include <gtest/gtest.h>

namespace ostrell {
namespace {

using Clock = std::chrono::steady_clock;

// A sweep of a directly connected /23 waits for the system to ask who holds
// each of its 510 addresses; sends block while the unanswered ones fill the
// send buffer. The device at the far end gets the last request and must
// still be heard, with the window counted from that request. The system's
// neighbour table is shared by every namespace and holds about a thousand
// addresses, so this sweep runs before the one across the router and leaves
// no entries behind.
TEST(DirectedSearchOnLinkLabTest, HearsTheDeviceAtTheFarEndOfADirectlyConnectedSubnet)
{
    const std::string deviceNs = LabEnv::BDeviceNamespace();
    ScopedLabChange cleanNeighbours({"ip", "neigh", "flush", "dev", "lab-b"},
                                    {"ip", "neigh", "flush", "dev", "lab-b"});
    ASSERT_TRUE(cleanNeighbours.Applied());
    ScopedLabChange hostAddress({"ip", "addr", "add", "198.18.6.1/23", "dev", "lab-b"},
                                {"ip", "addr", "del", "198.18.6.1/23", "dev", "lab-b"});
    ASSERT_TRUE(hostAddress.Applied());
    ScopedLabChange deviceAddress(
        {"ip", "-n", deviceNs, "addr", "add", "198.18.7.254/23", "dev", "eth0"},
        {"ip", "-n", deviceNs, "addr", "del", "198.18.7.254/23", "dev", "eth0"});
    ASSERT_TRUE(deviceAddress.Applied());
    DevSim farEnd(deviceNs, {"--count", "1", "--id-base", "70", "--ip-base", "198.18.7.254",
                             "--reply", "unicast", "--quiet"});
    ASSERT_TRUE(farEnd.Running()) << farEnd.Output();

    SearchRequest request;
    request.where = InterfaceChoice::Every();
    request.windowMs = 500;
    request.targets = ParseTargetList("198.18.6.0/23").ranges;
    const SearchResult result = SearchDevices(request);

    ASSERT_EQ(result.counters.requests.size(), 1u);
    EXPECT_EQ(result.counters.requests[0].sent, 510u);
    ASSERT_EQ(result.outcome.status, SearchEnd::Found) << DescribeSearchOutcome(result.outcome);
    ASSERT_EQ(result.devices.size(), 1u);
    EXPECT_EQ(result.devices[0].device.IpAddress(), "198.18.7.254");
    EXPECT_EQ(result.devices[0].reachedThrough, "198.18.6.0/23");
}

class DirectedSearchLabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(LabEnv::RemoteDeviceNamespaces().size(), 2u);
        ASSERT_TRUE(m_unicast.Running()) << m_unicast.Output();
        ASSERT_TRUE(m_broadcast.Running()) << m_broadcast.Output();
    }

    DevSim m_unicast{LabEnv::RemoteDeviceNamespaces()[0],
                     {"--count", "3", "--id-base", "50", "--ip-base", "198.18.4.10", "--reply",
                      "unicast", "--quiet"}};
    DevSim m_broadcast{LabEnv::RemoteDeviceNamespaces()[1],
                       {"--count", "2", "--id-base", "60", "--ip-base", "198.18.5.20", "--reply",
                        "broadcast", "--quiet"}};
};

TEST_F(DirectedSearchLabTest, FindsTheUnicastAnswersBehindTheRouterOnly)
{
    SearchRequest request;
    request.where = InterfaceChoice::Every();
    request.windowMs = 1000;
    request.targets = ParseTargetList(LabEnv::RemoteNetwork()).ranges;
    ASSERT_EQ(request.targets.size(), 1u);
    const auto start = Clock::now();
    const SearchResult result = SearchDevices(request);
    const auto elapsed = Clock::now() - start;

    ASSERT_EQ(result.outcome.status, SearchEnd::Found) << DescribeSearchOutcome(result.outcome);
    ASSERT_EQ(result.devices.size(), 3u);
    for (const FoundDevice& found : result.devices) {
        EXPECT_EQ(found.reachedThrough, "198.18.4.0/22");
        EXPECT_TRUE(found.device.MacAddress().ends_with(":32") ||
                    found.device.MacAddress().ends_with(":33") ||
                    found.device.MacAddress().ends_with(":34"))
            << found.device.MacAddress();
    }
    // One request to each of the 1022 host addresses, none refused; the
    // window grew by the half second the sweep takes.
    ASSERT_EQ(result.counters.requests.size(), 1u);
    EXPECT_EQ(result.counters.requests[0].target, "198.18.4.0/22");
    EXPECT_EQ(result.counters.requests[0].sent, 1022u);
    EXPECT_EQ(result.counters.requests[0].refused, 0u);
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000 + 500));
    EXPECT_LE(elapsed, std::chrono::milliseconds(1000 + 511 + 1000));
    // The broadcast-answering simulator was asked (at 198.18.5.20) and answered.
    EXPECT_FALSE(m_broadcast.WaitForReceived("search-request", 1).empty());
}

TEST_F(DirectedSearchLabTest, ABroadcastSearchDoesNotCrossTheRouter)
{
    SearchRequest request;
    request.where = InterfaceChoice::Every();
    request.windowMs = 600;
    const SearchResult result = SearchDevices(request);
    for (const FoundDevice& found : result.devices) {
        EXPECT_FALSE(found.device.IpAddress().starts_with("198.18.4.") ||
                     found.device.IpAddress().starts_with("198.18.5."))
            << found.device.IpAddress();
        EXPECT_EQ(found.reachedThrough, "");
    }
    EXPECT_TRUE(m_unicast.Received("search-request").empty());
}

TEST_F(DirectedSearchLabTest, ATargetWithoutARouteGivesTheSystemsReason)
{
    SearchRequest request;
    request.where = InterfaceChoice::Every();
    request.windowMs = 300;
    request.targets = ParseTargetList("10.99.0.0/30").ranges;
    const SearchResult result = SearchDevices(request);
    EXPECT_EQ(result.outcome.status, SearchEnd::RequestRefused);
    EXPECT_EQ(result.outcome.systemError, "Network is unreachable");
    ASSERT_EQ(result.counters.requests.size(), 1u);
    EXPECT_EQ(result.counters.requests[0].refused, 2u);
    EXPECT_EQ(result.counters.requests[0].refusedReason, "Network is unreachable");
}

} // namespace
} // namespace ostrell
