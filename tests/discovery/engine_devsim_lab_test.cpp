// The discovery engine against ostrell-devsim only: no raw peers, nothing
// but the engine's own calls in this process, so the same test runs on every
// system the engine is built for (under Wine for the Windows build, against
// the Linux simulator). The measured window and request gap are printed.
#include "byte_fields.h"
#include "discovery/commands.h"
#include "discovery/device_info.h"
#include "discovery/protocol.h"
#include "discovery/search.h"
#include "lab_support.h"
#include "platform/ipv4_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ostrell {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Field;
using test::Slice;

struct TimedSearch
{
    bool found = false;
    // Why the search found nothing, for the failure output.
    std::string outcome;
    std::vector<DeviceInfo> records;
    std::chrono::milliseconds elapsed{};
};

// windowMs 0: the ordinary window.
TimedSearch Search(const std::string& address, std::uint32_t windowMs = 0)
{
    SearchRequest request;
    request.where = InterfaceChoice::Address(address);
    request.windowMs = windowMs == 0 ? kSearchWindowMs : windowMs;
    request.recordBound = 64;
    TimedSearch result;
    const auto start = Clock::now();
    const SearchResult searched = SearchDevices(request);
    result.found = searched.outcome.status == SearchEnd::Found;
    result.outcome = DescribeSearchOutcome(searched.outcome);
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    for (const FoundDevice& found : searched.devices) {
        result.records.push_back(found.device);
    }
    return result;
}

std::set<std::string> Macs(const std::vector<DeviceInfo>& records)
{
    std::set<std::string> macs;
    for (const DeviceInfo& record : records) {
        macs.insert(record.MacAddress());
    }
    return macs;
}

class EngineDevSimLabTest : public ::testing::Test
{
protected:
    void SetUp() override { OSTRELL_SKIP_UNLESS_IN_LAB(); }
};

TEST_F(EngineDevSimLabTest, WindowTakesUnicastAndBroadcastRepliesOfItsSegmentOnly)
{
    DevSim unicast(LabEnv::ADeviceNamespaces()[0],
                   {"--count", "2", "--id-base", "100", "--reply", "unicast", "--quiet"});
    DevSim broadcast(LabEnv::ADeviceNamespaces()[1],
                     {"--count", "3", "--id-base", "200", "--reply", "broadcast", "--quiet"});
    DevSim otherSegment(LabEnv::BDeviceNamespace(),
                        {"--count", "2", "--id-base", "300", "--quiet"});
    ASSERT_TRUE(unicast.Running()) << unicast.Output();
    ASSERT_TRUE(broadcast.Running()) << broadcast.Output();
    ASSERT_TRUE(otherSegment.Running()) << otherSegment.Output();

    const TimedSearch result = Search(LabEnv::AAddress());

    ASSERT_TRUE(result.found) << result.outcome;
    EXPECT_EQ(result.records.size(), 5u);
    const std::set<std::string> macs = Macs(result.records);
    EXPECT_EQ(macs.size(), 5u); // two by unicast, three by broadcast, none from segment B
    const auto requests = unicast.WaitForReceived("search-request", 2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].from, LabEnv::AAddress() + ":16258");
    EXPECT_EQ(requests[0].bytes.size(), 12u);
    EXPECT_EQ(broadcast.Received("search-request").size(), 2u);
    EXPECT_TRUE(otherSegment.Received("search-request").empty()) << "the request reached segment B";

    const auto gap = requests[1].timeMs - requests[0].timeMs;
    std::printf("search window: %lld ms; gap between the two requests: %lld ms\n",
                static_cast<long long>(result.elapsed.count()), static_cast<long long>(gap));
    RecordProperty("window_ms", static_cast<int>(result.elapsed.count()));
    RecordProperty("request_gap_ms", static_cast<int>(gap));
    EXPECT_GE(result.elapsed, 2990ms);
    EXPECT_LE(result.elapsed, 4000ms);
    EXPECT_GE(gap, 15);
    EXPECT_LE(gap, 150);
}

TEST_F(EngineDevSimLabTest, FirstReplyPerMacWins)
{
    // Two simulators play devices with the same MAC; the later one answers
    // 200 ms after the request.
    DevSim first(LabEnv::ADeviceNamespaces()[0],
                 {"--count", "1", "--id-base", "7", "--ip-base", "198.18.1.50", "--quiet"});
    DevSim later(LabEnv::ADeviceNamespaces()[1], {"--count", "1", "--id-base", "7", "--ip-base",
                                                  "198.18.1.60", "--delay-ms", "200", "--quiet"});
    ASSERT_TRUE(first.Running()) << first.Output();
    ASSERT_TRUE(later.Running()) << later.Output();

    const TimedSearch result = Search(LabEnv::AAddress(), 800);

    ASSERT_TRUE(result.found) << result.outcome;
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_EQ(result.records[0].IpAddress(), "198.18.1.50");
}

TEST_F(EngineDevSimLabTest, CommandsReachTheSimulatorByteForByte)
{
    DevSim sim(LabEnv::BDeviceNamespace(), {"--count", "1", "--quiet"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    const TimedSearch found = Search(LabEnv::BAddress(), 300);
    ASSERT_EQ(found.records.size(), 1u) << found.outcome;
    DeviceInfo target = found.records[0];
    const std::string mac = target.MacAddress();
    target.StoreAddressText(DeviceInfo::AddressField::IpAddress, "198.18.2.77");

    ASSERT_TRUE(SendSetNetwork(mac, target.NetworkSettings(), {"admin", "ruvek"}).Sent());
    ASSERT_TRUE(SendFactoryReset(mac, {"admin", "ruvek"}).Sent());
    ASSERT_TRUE(SendReboot(mac, {"admin", "ruvek"}).Sent());

    const auto sets = sim.WaitForReceived("set-network", 1);
    ASSERT_EQ(sets.size(), 1u);
    const auto& set = sets[0].bytes;
    EXPECT_EQ(sets[0].from, LabEnv::BAddress() + ":16258");
    ASSERT_EQ(set.size(), 640u);
    EXPECT_EQ(Slice(set, 0, 12), (std::vector<std::uint8_t>{'I', 'C', 'C', 'T', 0x11, 0x00, 0x03,
                                                            0x00, 0x74, 0x02, 0x00, 0x00}));
    EXPECT_EQ(Slice(set, 12, 16), Field("admin", 16));
    EXPECT_EQ(Slice(set, 28, 16), Field("ruvek", 16));
    EXPECT_EQ(Slice(set, 44, 20), Field(mac, 20));
    const auto block = target.NetworkSettings();
    EXPECT_EQ(Slice(set, 64, 576), std::vector<std::uint8_t>(block.begin(), block.end()));
    EXPECT_TRUE(sets[0].accepted) << sets[0].reason;

    const auto resets = sim.WaitForReceived("factory-reset", 1);
    ASSERT_EQ(resets.size(), 1u);
    ASSERT_EQ(resets[0].bytes.size(), 64u);
    EXPECT_EQ(Slice(resets[0].bytes, 0, 12),
              (std::vector<std::uint8_t>{'I', 'C', 'C', 'T', 0xFF, 0xFF, 0x03, 0x00, 52, 0, 0, 0}));
    EXPECT_EQ(Slice(resets[0].bytes, 44, 20), Field(mac, 20));
    EXPECT_TRUE(resets[0].accepted) << resets[0].reason;

    const auto reboots = sim.WaitForReceived("reboot", 1);
    ASSERT_EQ(reboots.size(), 1u);
    ASSERT_EQ(reboots[0].bytes.size(), 64u);
    EXPECT_EQ(Slice(reboots[0].bytes, 0, 12),
              (std::vector<std::uint8_t>{'I', 'C', 'C', 'T', 0x01, 0x00, 0x07, 0x00, 52, 0, 0, 0}));
    EXPECT_EQ(Slice(reboots[0].bytes, 12, 16), Field("admin", 16));
    EXPECT_EQ(reboots[0].from, LabEnv::BAddress() + ":16258");
}

// One search on every interface: both segments answer in one window, each
// device tied to the local address it answered on (a device on segment A
// counts as on 198.18.1.1, also when its answer came to lab-a's second
// address); a command then goes out where its device answered, and only
// there.
TEST_F(EngineDevSimLabTest, SearchOnEveryInterfaceTiesEachDeviceToItsInterface)
{
    DevSim a(LabEnv::ADeviceNamespaces()[0],
             {"--count", "2", "--id-base", "400", "--ip-base", "198.18.1.40", "--quiet"});
    DevSim aBroadcast(LabEnv::ADeviceNamespaces()[1],
                      {"--count", "1", "--id-base", "410", "--ip-base", "198.18.1.50", "--reply",
                       "broadcast", "--quiet"});
    DevSim b(LabEnv::BDeviceNamespace(),
             {"--count", "2", "--id-base", "420", "--ip-base", "198.18.2.40", "--quiet"});
    ASSERT_TRUE(a.Running()) << a.Output();
    ASSERT_TRUE(aBroadcast.Running()) << aBroadcast.Output();
    ASSERT_TRUE(b.Running()) << b.Output();

    SearchRequest request;
    request.where = InterfaceChoice::Every();
    request.windowMs = 1000;
    request.recordBound = 64;
    const SearchResult result = SearchDevices(request);
    ASSERT_EQ(result.outcome.status, SearchEnd::Found) << DescribeSearchOutcome(result.outcome);
    ASSERT_EQ(result.devices.size(), 5u);
    const ReplyArrival onA{*platform::ParseIpv4Text(LabEnv::AAddress()), 24};
    const ReplyArrival onB{*platform::ParseIpv4Text(LabEnv::BAddress()), 24};
    std::string macOnA;
    std::string macOnB;
    for (const FoundDevice& found : result.devices) {
        const DeviceInfo& device = found.device;
        SCOPED_TRACE(device.IpAddress());
        const bool segmentB = device.IpAddress().starts_with("198.18.2.");
        EXPECT_EQ(found.arrival, segmentB ? onB : onA);
        (segmentB ? macOnB : macOnA) = device.MacAddress();
    }

    // Every address asked twice, each from itself: lab-a carries two.
    const auto requestsA = a.WaitForReceived("search-request", 4);
    std::multiset<std::string> fromA;
    for (const RecordedDatagram& request : requestsA) {
        fromA.insert(request.from);
    }
#ifdef _WIN32
    // Wine sends a broadcast of a socket bound to an interface's second
    // address from the interface's first address (Windows itself keeps the
    // bound address); the count still shows one request per address.
    EXPECT_EQ(fromA.size(), 4u);
    for (const std::string& from : fromA) {
        EXPECT_TRUE(from == LabEnv::AAddress() + ":16258" || from == LabEnv::A2Address() + ":16258")
            << from;
    }
#else
    EXPECT_EQ(fromA, (std::multiset<std::string>{
                         LabEnv::AAddress() + ":16258", LabEnv::AAddress() + ":16258",
                         LabEnv::A2Address() + ":16258", LabEnv::A2Address() + ":16258"}));
#endif
    const auto requestsB = b.WaitForReceived("search-request", 2);
    ASSERT_EQ(requestsB.size(), 2u);
    EXPECT_EQ(requestsB[0].from, LabEnv::BAddress() + ":16258");

    DeviceInfo target;
    target.SetIpAddress("198.18.2.77");
    ASSERT_TRUE(SendSetNetwork(macOnB, target.NetworkSettings(), {"admin", "ruvek"}).Sent());
    ASSERT_TRUE(SendReboot(macOnA, {"admin", "ruvek"}).Sent());
    const auto sets = b.WaitForReceived("set-network", 1);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].from, LabEnv::BAddress() + ":16258");
    const auto reboots = a.WaitForReceived("reboot", 1);
    ASSERT_EQ(reboots.size(), 1u);
    EXPECT_EQ(reboots[0].from, LabEnv::AAddress() + ":16258");
    EXPECT_TRUE(a.Received("set-network").empty()) << "the set-network went out on segment A too";
    EXPECT_TRUE(aBroadcast.Received("set-network").empty());
    EXPECT_TRUE(b.Received("reboot").empty()) << "the reboot went out on segment B too";
}

// A caller can watch each kept reply as it arrives: the sink runs on the
// engine's receive thread while the window is still open, once per kept
// device, in the result's order and with the result's arrival.
TEST_F(EngineDevSimLabTest, SinkSeesEachKeptReplyAsItArrives)
{
    DevSim soon(LabEnv::ADeviceNamespaces()[0],
                {"--count", "2", "--id-base", "500", "--ip-base", "198.18.1.60", "--quiet"});
    DevSim later(LabEnv::ADeviceNamespaces()[1], {"--count", "1", "--id-base", "510", "--ip-base",
                                                  "198.18.1.70", "--delay-ms", "400", "--quiet"});
    ASSERT_TRUE(soon.Running()) << soon.Output();
    ASSERT_TRUE(later.Running()) << later.Output();
    struct Seen
    {
        std::string mac;
        ReplyArrival arrival;
        std::thread::id thread;
        Clock::time_point at;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    SearchRequest request;
    request.where = InterfaceChoice::Address(LabEnv::AAddress());
    request.windowMs = 1500;
    request.onKept = [&](const DeviceInfo& device, const ReplyArrival& arrival) {
        const std::lock_guard lock(mutex);
        seen.push_back({device.MacAddress(), arrival, std::this_thread::get_id(), Clock::now()});
    };

    const SearchResult result = SearchDevices(request);
    const auto returned = Clock::now();

    ASSERT_EQ(result.devices.size(), 3u) << DescribeSearchOutcome(result.outcome);
    const std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].mac, result.devices[i].device.MacAddress());
        EXPECT_EQ(seen[i].arrival, result.devices[i].arrival);
        EXPECT_NE(seen[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(seen[0].thread, seen[2].thread);
    // The first answers came at once, the delayed one 400 ms later: each was
    // seen long before the window closed.
    EXPECT_LT(seen[0].at, returned - 700ms);
    EXPECT_LT(seen[2].at, returned - 300ms);
    EXPECT_EQ(result.devices[2].device.IpAddress(), "198.18.1.70");
}

// Two different answers for one MAC address: a second simulator plays a
// device with the same MAC, answering 200 ms after the first. An answer that
// differs in any field, or the same answer on another interface, makes the MAC
// a conflict: the first answer stays in the result, the search names the MAC,
// and the engine sends no command to it until a search gets one consistent
// answer. One device heard on both addresses of its interface is no conflict.
enum class Segment
{
    None,
    A0,
    A1,
    B
};

struct MacConflictCase
{
    const char* name;
    bool allInterfaces;
    Segment first;
    const char* firstIp;
    Segment second; // answers 200 ms later
    const char* secondIp;
    bool conflict;
    Segment keptArrival; // the first answer's interface
};

void PrintTo(const MacConflictCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string NamespaceOf(Segment segment)
{
    switch (segment) {
    case Segment::A0:
        return LabEnv::ADeviceNamespaces()[0];
    case Segment::A1:
        return LabEnv::ADeviceNamespaces()[1];
    case Segment::B:
        return LabEnv::BDeviceNamespace();
    case Segment::None:
        break;
    }
    return {};
}

std::unique_ptr<DevSim> DeviceSeven(Segment segment, const char* ip, bool later)
{
    if (segment == Segment::None) {
        return nullptr;
    }
    std::vector<std::string> arguments = {"--count",   "1", "--id-base", "7",
                                          "--ip-base", ip,  "--quiet"};
    if (later) {
        arguments.insert(arguments.end(), {"--delay-ms", "200"});
    }
    return std::make_unique<DevSim>(NamespaceOf(segment), arguments);
}

SearchResult SearchWithArrivals(const std::string& address)
{
    SearchRequest request;
    request.where = InterfaceChoice::FromWord(address);
    request.windowMs = 800;
    request.recordBound = 16;
    return SearchDevices(request);
}

// The three commands to `mac`, whether each went out.
std::vector<bool> SendAllThree(const std::string& mac)
{
    DeviceInfo target;
    target.SetIpAddress("198.18.1.77");
    return {SendSetNetwork(mac, target.NetworkSettings(), {"admin", "ruvek"}).Sent(),
            SendFactoryReset(mac, {"admin", "ruvek"}).Sent(),
            SendReboot(mac, {"admin", "ruvek"}).Sent()};
}

std::size_t CommandsReceived(const DevSim* sim)
{
    if (sim == nullptr) {
        return 0;
    }
    return sim->Received("set-network").size() + sim->Received("factory-reset").size() +
           sim->Received("reboot").size();
}

class MacConflictLabTest : public ::testing::TestWithParam<MacConflictCase>
{
protected:
    void SetUp() override { OSTRELL_SKIP_UNLESS_IN_LAB(); }
};

TEST_P(MacConflictLabTest, FirstAnswerStaysAndCommandsWaitForOneConsistentAnswer)
{
    const MacConflictCase& c = GetParam();
    std::unique_ptr<DevSim> first = DeviceSeven(c.first, c.firstIp, false);
    std::unique_ptr<DevSim> second = DeviceSeven(c.second, c.secondIp, true);
    ASSERT_TRUE(first->Running()) << first->Output();
    if (second) {
        ASSERT_TRUE(second->Running()) << second->Output();
    }
    const std::string address = c.allInterfaces ? std::string(kAllInterfaces) : LabEnv::AAddress();

    const SearchResult found = SearchWithArrivals(address);

    ASSERT_EQ(found.outcome.status, SearchEnd::Found) << DescribeSearchOutcome(found.outcome);
    ASSERT_EQ(found.devices.size(), 1u);
    const std::string mac = found.devices[0].device.MacAddress();
    EXPECT_EQ(found.devices[0].device.IpAddress(), c.firstIp);
    const std::string keptOn =
        c.keptArrival == Segment::B ? LabEnv::BAddress() : LabEnv::AAddress();
    EXPECT_EQ(found.devices[0].arrival.localAddress, *platform::ParseIpv4Text(keptOn));
    EXPECT_EQ(found.devices[0].macConflict, c.conflict);

    const std::vector<bool> sent = SendAllThree(mac);
    if (!c.conflict) {
        EXPECT_EQ(sent, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(first->WaitForReceived("reboot", 1).size(), 1u);
        return;
    }
    EXPECT_EQ(sent, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(SendReboot(mac, {"admin", "ruvek"}).status, SendEnd::MacConflict);
    // Nothing left for either simulator to record.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(CommandsReceived(first.get()), 0u) << "a command went to a MAC in conflict";
    EXPECT_EQ(CommandsReceived(second.get()), 0u) << "a command went to a MAC in conflict";

    // Once the second device is gone, a search hears one consistent answer and
    // commands go out again.
    second->Stop();
    const SearchResult again = SearchWithArrivals(address);
    ASSERT_EQ(again.devices.size(), 1u) << DescribeSearchOutcome(again.outcome);
    EXPECT_FALSE(again.devices[0].macConflict);
    EXPECT_TRUE(SendReboot(mac, {"admin", "ruvek"}).Sent());
    EXPECT_EQ(first->WaitForReceived("reboot", 1).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacConflictLabTest,
    ::testing::Values(
        // The forged copy answers first from segment B, byte for byte the
        // device's own answer: only the interface tells them apart.
        MacConflictCase{"ForgedCopyFirstOnOtherSegment", true, Segment::B, "198.18.1.50",
                        Segment::A0, "198.18.1.50", true, Segment::B},
        MacConflictCase{"OtherAddressLaterOnOneSegment", false, Segment::A0, "198.18.1.50",
                        Segment::A1, "198.18.1.60", true, Segment::A0},
        MacConflictCase{"OtherAddressLaterOnEveryInterface", true, Segment::A0, "198.18.1.50",
                        Segment::A1, "198.18.1.60", true, Segment::A0},
        // Asked twice from each of lab-a's two addresses: four equal answers.
        MacConflictCase{"OneDeviceHeardOnBothAddressesOfItsInterface", true, Segment::A0,
                        "198.18.1.50", Segment::None, "", false, Segment::A0}),
    [](const ::testing::TestParamInfo<MacConflictCase>& info) { return info.param.name; });

} // namespace
} // namespace ostrell
