// A directed search across the lab's router: the request goes by unicast to
// every host address of the remote /22, devices that answer by unicast are
// found with the range they were reached through, devices that answer by
// broadcast are not (their answer never crosses the router), and a broadcast
// search finds neither.
#include "discovery/search.h"
#include "lab_support.h"

#include <chrono>
#include <gtest/gtest.h>

namespace ostrell {
namespace {

using Clock = std::chrono::steady_clock;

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
