// The discovery engine against raw peers in the lab's device namespaces.
// Host namespace: lab-a holds 198.18.1.1 (and 198.18.11.1), lab-b 198.18.2.1.
#include "discovery/datagrams.h"
#include "discovery/search.h"
#include "discovery/socket_discover.h"
#include "flood_mix.h"
#include "lab_peer.h"
#include "lab_support.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ostrell {
namespace {

using namespace std::chrono_literals;
using test::LabPeer;
using test::PeerDatagram;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFFu;

std::vector<std::uint8_t> Reply(const std::string& mac, const std::string& ip)
{
    DeviceInfo info;
    info.SetMacAddress(mac);
    info.SetIpAddress(ip);
    const auto reply = BuildSearchReply(info);
    return {reply.begin(), reply.end()};
}

std::string MacOf(int index)
{
    char text[32];
    std::snprintf(text, sizeof text, "02:00:00:00:%02x:%02x", index >> 8, index & 0xFF);
    return text;
}

bool IsRequest(const PeerDatagram& datagram)
{
    return IsSearchRequest(datagram.bytes);
}

// Runs `answer` on its own thread once `watcher` sees the engine's first
// search request, then keeps collecting what `watcher` receives for a while.
class Responder
{
public:
    Responder(LabPeer& watcher, std::function<void()> answer)
        : m_thread([this, &watcher, answer = std::move(answer)] {
              const auto end = Clock::now() + 2s;
              while (Clock::now() < end) {
                  auto datagram = watcher.Receive(100ms);
                  if (datagram && IsRequest(*datagram)) {
                      m_seen.push_back(std::move(*datagram));
                      answer();
                      break;
                  }
              }
              for (auto& datagram : watcher.ReceiveAll(300ms)) {
                  m_seen.push_back(std::move(datagram));
              }
          })
    {}
    // What the watcher received: the first request, then everything after the answer.
    const std::vector<PeerDatagram>& Finish()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_seen;
    }
    ~Responder() { Finish(); }

private:
    std::vector<PeerDatagram> m_seen;
    std::thread m_thread;
};

class SearchLabTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_peers.ok()) << m_peers.fault(); }

    struct Result
    {
        bool found = false;
        std::uint32_t length = 0;
        std::vector<DeviceInfo> records;
        std::chrono::milliseconds elapsed{};
    };

    // `capacity` in bytes of records, as the length of the result: a bound of
    // capacity / 724 records.
    static Result Search(const char* address, std::uint32_t windowMs,
                         std::uint32_t capacity = 512 * kDeviceInfoSize,
                         CSocketDiscover& engine = Engine())
    {
        SearchRequest request;
        request.where = InterfaceChoice::FromWord(address == nullptr ? "" : address);
        request.windowMs = windowMs;
        request.recordBound = capacity / static_cast<std::uint32_t>(kDeviceInfoSize);
        Result result;
        const auto start = Clock::now();
        const SearchResult searched = engine.Search(request);
        result.elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        result.found = searched.outcome.status == SearchEnd::Found;
        EXPECT_LE(searched.devices.size(), request.recordBound);
        for (const FoundDevice& found : searched.devices) {
            result.records.push_back(found.device);
        }
        result.length = static_cast<std::uint32_t>(result.records.size() * kDeviceInfoSize);
        return result;
    }

    LabPeer& a(int i) { return m_peers.a(static_cast<std::size_t>(i)); }
    LabPeer& b() { return m_peers.b(); }

    std::string m_hostA = LabEnv::AAddress();
    std::string m_hostB = LabEnv::BAddress();
    test::SegmentPeers m_peers;
};

TEST_F(SearchLabTest, OneWindowKeepsFirstReplyPerMacAndDropsEverythingElse)
{
    auto good = Reply(MacOf(1), "198.18.1.10");
    const std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    auto requestWord = good;
    requestWord[4] = 0x01;
    auto wrongMagic = good;
    wrongMagic[0] = 'X';
    const auto otherHostsRequest = BuildSearchRequest();

    Responder responder(a(0), [&] {
        // Answers at once, during the engine's send step, mostly by unicast.
        const auto pace = [] { std::this_thread::sleep_for(1ms); };
        a(0).SendTo(good, m_hostA);
        pace();
        a(1).Broadcast(Reply(MacOf(1), "198.18.1.99")); // same MAC, later: dropped
        pace();
        a(0).SendTo(Reply("", "198.18.1.20"), m_hostA); // first empty MAC: kept
        pace();
        a(2).Broadcast(Reply("", "198.18.1.21")); // second empty MAC: dropped
        pace();
        const std::array<const std::vector<std::uint8_t>*, 4> malformed = {
            &shorter, &longer, &requestWord, &wrongMagic};
        for (const auto* bad : malformed) {
            a(0).SendTo(*bad, m_hostA);
            pace();
        }
        a(0).SendTo(otherHostsRequest, m_hostA);
        pace();
        // Segment B is another interface, even for a datagram addressed to m_hostA.
        b().SendTo(Reply(MacOf(11), "198.18.2.10"), m_hostB);
        b().Broadcast(Reply(MacOf(12), "198.18.2.10"));
        b().SendTo(Reply(MacOf(13), "198.18.2.10"), m_hostA);
        pace();
        a(2).Broadcast(Reply(MacOf(2), "198.18.1.12")); // a broadcast reply: kept
    });

    const Result result = Search(m_hostA.c_str(), 600);
    const auto& seen = responder.Finish();

    ASSERT_TRUE(result.found);
    ASSERT_EQ(result.records.size(), 3u);
    EXPECT_EQ(result.records[0].MacAddress(), MacOf(1));
    EXPECT_EQ(result.records[0].IpAddress(), "198.18.1.10");
    EXPECT_EQ(result.records[0], DeviceInfo::FromBytes(ParseSearchReply(good)->Bytes()));
    EXPECT_EQ(result.records[1].MacAddress(), "");
    EXPECT_EQ(result.records[1].IpAddress(), "198.18.1.20");
    EXPECT_EQ(result.records[2].MacAddress(), MacOf(2));

    // The request left twice, about 20 ms apart, from port 16258 of the chosen
    // address to 255.255.255.255:16258, and only on segment A.
    std::vector<PeerDatagram> requests;
    for (const auto& datagram : seen) {
        if (IsRequest(datagram) && datagram.sourcePort == 16258 &&
            test::AddressText(datagram.sourceAddress) == m_hostA) {
            requests.push_back(datagram);
        }
    }
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.destinationAddress, kBroadcastAddress);
        EXPECT_EQ(request.bytes.size(), 12u);
    }
    const auto gap = requests[1].kernelArrival - requests[0].kernelArrival;
    EXPECT_GE(gap, 18ms);
    EXPECT_LE(gap, 150ms);
    for (const auto& datagram : b().ReceiveAll(50ms)) {
        EXPECT_FALSE(IsRequest(datagram)) << "the request reached segment B";
    }
}

TEST_F(SearchLabTest, BurstOf600RepliesGivesTheFirst512)
{
    std::vector<std::vector<std::uint8_t>> burst;
    for (int i = 0; i < 600; ++i) {
        burst.push_back(Reply(MacOf(i), "198.18.1.10"));
    }
    Responder responder(a(0), [&] {
        for (const auto& reply : burst) {
            a(0).SendTo(reply, m_hostA);
        }
    });
    const Result result = Search(m_hostA.c_str(), 1500);
    responder.Finish();
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.length, 370688u);
    ASSERT_EQ(result.records.size(), 512u);
    for (int i = 0; i < 512; ++i) {
        ASSERT_EQ(result.records[static_cast<std::size_t>(i)].MacAddress(), MacOf(i)) << i;
    }
}

TEST_F(SearchLabTest, NoAnswerGivesFalseAfterTheFullWindowOnTheFirstHostAddress)
{
    std::thread watcher;
    std::vector<PeerDatagram> seen;
    watcher = std::thread([&] { seen = a(0).ReceiveAll(500ms); });
    const auto start = Clock::now();
    const SearchResult result = SearchDevices({});
    const auto elapsed = Clock::now() - start;
    watcher.join();
    EXPECT_EQ(result.outcome.status, SearchEnd::NoDevice);
    EXPECT_TRUE(result.devices.empty());
    EXPECT_GE(elapsed, 2990ms);
    EXPECT_LE(elapsed, 4000ms);
    // No address given: the host's first address, which is segment A's.
    int requests = 0;
    for (const auto& datagram : seen) {
        if (IsRequest(datagram)) {
            ++requests;
            EXPECT_EQ(test::AddressText(datagram.sourceAddress), m_hostA);
            EXPECT_EQ(datagram.sourcePort, 16258);
        }
    }
    EXPECT_EQ(requests, 2);
}

TEST_F(SearchLabTest, BufferSmallerThanOneRecordGivesTrueWithLengthZero)
{
    Responder responder(a(0), [&] { a(0).SendTo(Reply(MacOf(5), "198.18.1.10"), m_hostA); });
    const Result result = Search(m_hostA.c_str(), 300, 723);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.length, 0u);
}

TEST_F(SearchLabTest, EmptyAndOversizedDatagramsAreDroppedWithoutEndingTheWindow)
{
    // Any host on the segment can send these; the window still runs its time.
    Responder responder(a(0), [&] {
        a(0).SendTo(Reply(MacOf(7), "198.18.1.10"), m_hostA);
        for (int i = 0; i < 8; ++i) {
            std::this_thread::sleep_for(100ms);
            a(1).SendTo({}, m_hostA);
            a(1).Broadcast({});
        }
        a(1).SendTo(std::vector<std::uint8_t>(9000, 0x49), m_hostA);
        std::this_thread::sleep_for(50ms);
        a(2).SendTo(Reply(MacOf(8), "198.18.1.12"), m_hostA);
    });
    const Result result = Search(m_hostA.c_str(), 1500);
    responder.Finish();
    ASSERT_TRUE(result.found);
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_EQ(result.records[0].MacAddress(), MacOf(7));
    EXPECT_EQ(result.records[1].MacAddress(), MacOf(8));
    EXPECT_GE(result.elapsed, 1490ms);
}

// Every datagram of a bounded flood is counted once, under the reason the
// receive loop passed it over for, on the interface it came in on. The
// socket's own filter lets another segment's datagrams reach the loop.
TEST_F(SearchLabTest, CountersSayWhyEveryDatagramOfAFloodWasPassedOver)
{
    CSocketDiscover engine;
    engine.SetInterfaceBinding(platform::UdpSocket::InterfaceBinding::FilterOnly);
    constexpr int kJunk = 600;
    constexpr int kForged = 30;
    constexpr std::uint32_t kBound = 20;
    constexpr int kOtherSegment = 5;
    std::array<std::uint64_t, kDropReasonCount> junk{};
    const auto reasonOf = [](flood::JunkKind kind) {
        switch (kind) {
        case flood::JunkKind::WrongMagic:
            return DropReason::WrongMagic;
        case flood::JunkKind::WrongCommand:
            return DropReason::WrongCommand;
        default:
            return DropReason::WrongSize;
        }
    };
    Responder responder(a(0), [&] {
        flood::FloodMix mix(7, 0);
        for (int i = 0; i < kJunk; ++i) {
            flood::JunkKind kind{};
            const std::span<const std::uint8_t> bytes = mix.Next(kind);
            a(1).SendTo(bytes, m_hostA);
            ++junk[static_cast<std::size_t>(reasonOf(kind))];
            if (i % 50 == 49) {
                std::this_thread::sleep_for(2ms);
            }
        }
        // Each forged device answers both requests: the bound's worth kept,
        // their second answers repeats, the rest over the bound twice.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kForged; ++i) {
                a(2).SendTo(Reply(MacOf(100 + i), "198.18.1.50"), m_hostA);
            }
            std::this_thread::sleep_for(2ms);
        }
        for (int i = 0; i < kOtherSegment; ++i) {
            b().Broadcast(Reply(MacOf(200 + i), "198.18.2.10"));
        }
    });
    SearchRequest request;
    request.where = InterfaceChoice::Address(m_hostA);
    request.windowMs = 800;
    request.recordBound = kBound;
    const SearchResult result = engine.Search(request);
    responder.Finish();

    ASSERT_EQ(result.outcome.status, SearchEnd::Found);
    ASSERT_EQ(result.counters.requests.size(), 1u);
    EXPECT_EQ(test::AddressText(result.counters.requests[0].address), m_hostA);
    EXPECT_EQ(result.counters.requests[0].sent, 2u);
    EXPECT_EQ(result.counters.requests[0].refused, 0u);

    ASSERT_EQ(result.counters.interfaces.size(), 2u);
    const ReceiveCounts& onA = result.counters.interfaces[0];
    EXPECT_EQ(onA.name, "lab-a");
    EXPECT_TRUE(onA.searched);
    EXPECT_EQ(onA.kept, kBound);
    // The engine's own requests, which the system hands back, are not counted.
    EXPECT_EQ(onA.Dropped(DropReason::WrongSize),
              junk[static_cast<std::size_t>(DropReason::WrongSize)]);
    EXPECT_EQ(onA.Dropped(DropReason::WrongMagic),
              junk[static_cast<std::size_t>(DropReason::WrongMagic)]);
    EXPECT_EQ(onA.Dropped(DropReason::WrongCommand),
              junk[static_cast<std::size_t>(DropReason::WrongCommand)]);
    EXPECT_EQ(onA.Dropped(DropReason::RepeatOfKept), kBound);
    EXPECT_EQ(onA.Dropped(DropReason::OverBound), 2 * (kForged - kBound));
    EXPECT_EQ(onA.Dropped(DropReason::OtherInterface), 0u);
    EXPECT_EQ(onA.received, kJunk + 2 * kForged);

    const ReceiveCounts& onB = result.counters.interfaces[1];
    EXPECT_EQ(onB.name, "lab-b");
    EXPECT_FALSE(onB.searched);
    EXPECT_EQ(onB.received, kOtherSegment);
    EXPECT_EQ(onB.Dropped(DropReason::OtherInterface), kOtherSegment);
}

// The chosen address may be a labelled one ("lab-a:1", which is no device
// name), and the interface restriction may be the kernel's or, where the
// kernel refuses a device binding, the socket's own filter: in every case the
// search goes out from that address and keeps that interface's unicast and
// broadcast replies only.
TEST_F(SearchLabTest, EveryBindingAndAddressLabelKeepsOnlyTheChosenInterface)
{
    using Binding = platform::UdpSocket::InterfaceBinding;
    const std::string labelled = "198.18.1.2";
    ScopedLabChange label(
        {"ip", "addr", "add", labelled + "/24", "dev", "lab-a", "label", "lab-a:1"},
        {"ip", "addr", "del", labelled + "/24", "dev", "lab-a"});
    ASSERT_TRUE(label.Applied());

    struct Case
    {
        const char* name;
        Binding binding;
        std::string address;
    };
    const Case cases[] = {
        {"device binding, plain address", Binding::DeviceWherePermitted, m_hostA},
        {"device binding, labelled address", Binding::DeviceWherePermitted, labelled},
        {"own filter, plain address", Binding::FilterOnly, m_hostA},
        {"own filter, labelled address", Binding::FilterOnly, labelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSocketDiscover engine;
        engine.SetInterfaceBinding(c.binding);
        Responder responder(a(0), [&] {
            a(0).SendTo(Reply(MacOf(1), "198.18.1.10"), c.address);
            a(1).Broadcast(Reply(MacOf(2), "198.18.1.11"));
            // Segment B is another interface, even for a datagram addressed
            // to the chosen address.
            b().SendTo(Reply(MacOf(11), "198.18.2.10"), c.address);
            b().Broadcast(Reply(MacOf(12), "198.18.2.10"));
        });
        const Result result = Search(c.address.c_str(), 500, 512 * kDeviceInfoSize, engine);
        const auto& seen = responder.Finish();
        ASSERT_TRUE(result.found);
        ASSERT_EQ(result.records.size(), 2u);
        EXPECT_EQ(result.records[0].MacAddress(), MacOf(1));
        EXPECT_EQ(result.records[1].MacAddress(), MacOf(2));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(test::AddressText(seen.front().sourceAddress), c.address);
        EXPECT_EQ(seen.front().sourcePort, 16258);
        for (int i = 0; i < 3; ++i) {
            a(i).Drain();
        }
        for (const auto& datagram : b().ReceiveAll(50ms)) {
            EXPECT_FALSE(IsRequest(datagram)) << "the request reached segment B";
        }
    }
}

TEST_F(SearchLabTest, ASearchThatCannotStartSaysWhyAtOnce)
{
    const auto outcome = [&](const char* address) {
        SearchRequest request;
        request.where = InterfaceChoice::Address(address);
        request.windowMs = 300;
        request.recordBound = 1;
        return SearchDevices(request).outcome;
    };

    EXPECT_EQ(outcome("198.19.0.1").status, SearchEnd::NoSuchAddress);

    {
        // Another program holding the port without sharing it.
        const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(16258);
        ASSERT_EQ(bind(holder, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
        const auto start = Clock::now();
        const SearchOutcome taken = outcome(m_hostA.c_str());
        EXPECT_LT(Clock::now() - start, 200ms);
        close(holder);
        EXPECT_EQ(taken.status, SearchEnd::PortInUse);
        EXPECT_FALSE(taken.Ran());
        EXPECT_EQ(DescribeSearchOutcome(taken), "port 16258 is in use by another program");
    }
    {
        // A firewall rule refusing the request: nothing went out, so this is
        // no "no device".
        ScopedOutgoingDrop drop("20");
        ASSERT_TRUE(drop.Applied());
        const auto start = Clock::now();
        const SearchOutcome refused = outcome(m_hostA.c_str());
        EXPECT_LT(Clock::now() - start, 200ms);
        EXPECT_EQ(refused.status, SearchEnd::RequestRefused);
        EXPECT_EQ(DescribeSearchOutcome(refused),
                  "the search request could not be sent: Operation not permitted");
    }
    // Nothing of the failed starts is left: the next search runs its window.
    Responder responder(a(0), [&] { a(0).SendTo(Reply(MacOf(4), "198.18.1.10"), m_hostA); });
    EXPECT_EQ(outcome(m_hostA.c_str()).status, SearchEnd::Found);
}

// With no interface up, a search on every interface or on the host's first
// address says so instead of speaking of a chosen address. Checked in a child
// of this program in a fresh network namespace (only a loopback that is down).
TEST(SearchEverywhereTest, NoInterfaceUpIsSaidAtOnce)
{
    if (std::getenv("OSTRELL_TEST_IN_EMPTY_NAMESPACE") != nullptr) {
        for (const InterfaceChoice& local : {InterfaceChoice::Every(), InterfaceChoice::Address(""),
                                             InterfaceChoice::FirstAddress()}) {
            SCOPED_TRACE(static_cast<int>(local.kind));
            SearchRequest request;
            request.where = local;
            request.windowMs = 300;
            request.recordBound = 1;
            const SearchOutcome outcome = SearchDevices(request).outcome;
            EXPECT_EQ(outcome.status, SearchEnd::NoAddressUp);
            EXPECT_FALSE(outcome.Ran());
            EXPECT_EQ(DescribeSearchOutcome(outcome),
                      "no network interface of this host is up with an IPv4 address");
        }
        return;
    }
    if (::geteuid() != 0) {
        GTEST_SKIP() << "unshare --net needs root";
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(
        RunCommand({"unshare", "--net", "env", "OSTRELL_TEST_IN_EMPTY_NAMESPACE=1", self,
                    std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()}),
        0);
}

TEST_F(SearchLabTest, BadArgumentsFailAtOnceWithNothingSent)
{
    const auto start = Clock::now();
    for (const char* address :
         {"not an address", "198.18.1.1.5", "198.19.0.1", "255.255.255.255"}) {
        SearchRequest request;
        request.where = InterfaceChoice::Address(address);
        request.windowMs = 300;
        request.recordBound = 1;
        const SearchResult result = SearchDevices(request);
        EXPECT_FALSE(result.outcome.Ran()) << address;
        EXPECT_TRUE(result.devices.empty());
    }
    EXPECT_LT(Clock::now() - start, 300ms);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(a(i).ReceiveAll(i == 0 ? 100ms : 0ms).empty()) << "something was sent";
    }
}

TEST_F(SearchLabTest, SecondSearchDuringAnOpenWindowFailsAtOnce)
{
    Responder responder(a(0), [&] { a(0).SendTo(Reply(MacOf(9), "198.18.1.10"), m_hostA); });
    Result first;
    std::thread searcher([&] { first = Search(m_hostA.c_str(), 600); });
    std::this_thread::sleep_for(200ms);
    const Result second = Search(m_hostA.c_str(), 300);
    SearchRequest request;
    request.where = InterfaceChoice::Address(m_hostA);
    request.windowMs = 300;
    const SearchOutcome third = SearchDevices(request).outcome;
    searcher.join();
    EXPECT_FALSE(second.found);
    EXPECT_LT(second.elapsed, 200ms);
    EXPECT_EQ(third.status, SearchEnd::Busy);
    // The open window and its caller were not disturbed.
    ASSERT_TRUE(first.found);
    ASSERT_EQ(first.records.size(), 1u);
    EXPECT_EQ(first.records[0].MacAddress(), MacOf(9));
}

TEST_F(SearchLabTest, ShutdownEndsAnOpenWindowPromptlyAndWaitsForItsSearch)
{
    auto engine = std::make_unique<CSocketDiscover>();
    SearchRequest request;
    request.where = InterfaceChoice::Address(m_hostA);
    request.recordBound = 1;
    bool found = true;
    // The engine must not go while its search still runs; the sanitizer
    // builds of this test catch any use of it after that.
    std::thread searcher([&, raw = engine.get()] {
        found = raw->Search(request).outcome.status == SearchEnd::Found;
    });
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    engine.reset();
    const auto shutdown = Clock::now() - start;
    searcher.join();
    EXPECT_LT(shutdown, 500ms);
    EXPECT_FALSE(found);
    // Nothing of it is left to take the next search's replies.
    a(0).Drain(); // the requests of the search that was cut short
    Responder responder(a(0), [&] { a(0).SendTo(Reply(MacOf(3), "198.18.1.10"), m_hostA); });
    EXPECT_TRUE(Search(m_hostA.c_str(), 300).found);
}

} // namespace
} // namespace ostrell
