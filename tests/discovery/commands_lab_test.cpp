// The three device commands as a simulated device received them, byte for
// byte. The engine is process-wide, so the first test is the one that runs
// before any search; keep it first (and do not shuffle).
#include "byte_fields.h"
#include "discovery/commands.h"
#include "discovery/datagrams.h"
#include "discovery/search.h"
#include "lab_peer.h"
#include "lab_support.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace ostrell {
namespace {

using namespace std::chrono_literals;
using test::Field;
using test::LabPeer;
using test::Slice;

// Searches from one local address and returns just the device records. The call lasts as long as
// the 300 ms window, so tests that need an open window run it on a thread and act about 100 ms in.
// Running it also sets the address that later commands leave from.
std::vector<DeviceInfo> SearchOn(const std::string& address)
{
    SearchRequest request;
    request.where = InterfaceChoice::Address(address);
    request.windowMs = 300;
    request.recordBound = 16;
    std::vector<DeviceInfo> found;
    for (const FoundDevice& device : SearchDevices(request).devices) {
        found.push_back(device.device);
    }
    return found;
}

class CommandsLabTest : public ::testing::Test
{
protected:
    // The check sits in SetUp because a skip there keeps the test body from running, so no
    // simulator or peer is started outside the lab.
    void SetUp() override { OSTRELL_SKIP_UNLESS_IN_LAB(); }
};

TEST_F(CommandsLabTest, BeforeAnySearchACommandLeavesFromTheFirstHostAddress)
{
    DevSim sim(LabEnv::ADeviceNamespaces()[0], {"--count", "1", "--quiet"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    // A second listener on the same segment, opened before the command is sent. It proves that the
    // command was broadcast and not sent to the target alone.
    LabPeer neighbour(LabEnv::ADeviceNamespaces()[1]);
    ASSERT_TRUE(neighbour.ok());

    EXPECT_TRUE(SendReboot("02:00:00:00:00:01", {"admin", "ruvek"}).Sent());

    const auto reboots = sim.WaitForReceived("reboot", 1, 2s);
    ASSERT_EQ(reboots.size(), 1u);
    EXPECT_EQ(reboots[0].from, LabEnv::AAddress() + ":16258");
    ASSERT_EQ(reboots[0].bytes.size(), 64u);
    // The command word 0x00070001 and the length word are little-endian. The length counts what
    // follows the 12-byte header: 64 - 12 = 52.
    EXPECT_EQ(Slice(reboots[0].bytes, 0, 12),
              (std::vector<std::uint8_t>{'I', 'C', 'C', 'T', 0x01, 0x00, 0x07, 0x00, 52, 0, 0, 0}));
    const auto seen = neighbour.Receive(1s);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->destinationAddress, 0xFFFFFFFFu);
}

TEST_F(CommandsLabTest, AfterASearchCommandsLeaveFromItsAddressWithTheBlockUnchanged)
{
    DevSim sim(LabEnv::BDeviceNamespace(), {"--count", "2", "--reserved-pattern", "--quiet"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    // Listens on the other segment from before the search, so a command that left by the wrong
    // interface would be waiting in its queue at the end.
    LabPeer segmentA(LabEnv::ADeviceNamespaces()[0]);
    ASSERT_TRUE(segmentA.ok());

    const auto found = SearchOn(LabEnv::BAddress());
    ASSERT_EQ(found.size(), 2u);
    DeviceInfo target = found[1];
    const std::string mac = target.MacAddress();
    // The fixture must carry something to keep: reserved bytes, ports, MAC tail.
    const auto block = target.NetworkSettings();
    // Block offsets are record offsets less 148. Bytes 492 to 555 lie between the secondary DNS
    // field and the ports; if they were all zero, a sender that cleared them would still pass.
    ASSERT_TRUE(std::any_of(block.begin() + 492, block.begin() + 556, [](auto b) { return b; }));
    // The MAC text starts at block offset 132. With 17 characters and the NUL skipped, the check
    // covers 150 to 299, the rest of the bytes before the gateway.
    ASSERT_TRUE(std::any_of(block.begin() + 132 + mac.size() + 1, block.begin() + 300,
                            [](auto b) { return b; }));
    ASSERT_NE(target.WebPort(), 0);

    target.SetDhcpEnabled(true);
    // Edits the found record in place, so the block sent is the device's own with just the DHCP
    // byte and the address text changed.
    target.StoreAddressText(DeviceInfo::AddressField::IpAddress, "198.18.2.77");
    ASSERT_TRUE(SendSetNetwork(mac, target.NetworkSettings(), {"admin", "ruvek"}).Sent());
    ASSERT_TRUE(SendFactoryReset(mac, {"admin", ""}).Sent());

    const auto sets = sim.WaitForReceived("set-network", 1, 2s);
    ASSERT_EQ(sets.size(), 1u);
    const auto& set = sets[0].bytes;
    EXPECT_EQ(sets[0].from, LabEnv::BAddress() + ":16258");
    // 12 bytes of header, 52 of login and 576 of settings make 640. The length word is 0x0274, or
    // 628, again without the header.
    ASSERT_EQ(set.size(), 640u);
    EXPECT_EQ(Slice(set, 0, 12), (std::vector<std::uint8_t>{'I', 'C', 'C', 'T', 0x11, 0x00, 0x03,
                                                            0x00, 0x74, 0x02, 0x00, 0x00}));
    EXPECT_EQ(Slice(set, 12, 16), Field("admin", 16));
    EXPECT_EQ(Slice(set, 28, 16), Field("ruvek", 16));
    EXPECT_EQ(Slice(set, 44, 20), Field(mac, 20));
    const auto sentBlock = target.NetworkSettings();
    EXPECT_EQ(Slice(set, 64, 576), std::vector<std::uint8_t>(sentBlock.begin(), sentBlock.end()));
    EXPECT_EQ(set[64], 1);
    EXPECT_TRUE(sets[0].accepted) << sets[0].reason;

    const auto resets = sim.WaitForReceived("factory-reset", 1, 2s);
    ASSERT_EQ(resets.size(), 1u);
    const auto& reset = resets[0].bytes;
    EXPECT_EQ(resets[0].from, LabEnv::BAddress() + ":16258");
    ASSERT_EQ(reset.size(), 64u);
    EXPECT_EQ(Slice(reset, 4, 8), (std::vector<std::uint8_t>{0xFF, 0xFF, 0x03, 0x00, 52, 0, 0, 0}));
    EXPECT_EQ(Slice(reset, 28, 16), std::vector<std::uint8_t>(16, 0)); // empty password
    EXPECT_EQ(Slice(reset, 44, 20), Field(mac, 20));

    // Search traffic may turn up here, so the sizes are checked instead of asking for silence: 64
    // and 640 bytes are the two command sizes.
    for (const auto& datagram : segmentA.ReceiveAll(100ms)) {
        EXPECT_NE(datagram.bytes.size(), 64u) << "a command reached segment A";
        EXPECT_NE(datagram.bytes.size(), 640u) << "a command reached segment A";
    }
}

TEST_F(CommandsLabTest, RefusedCommandsSendNothing)
{
    const test::SegmentPeers peers;
    ASSERT_TRUE(peers.ok()) << peers.fault();
    LabPeer& peer = peers.a(0);
    LabPeer& peerB = peers.b();
    const std::uint8_t block[kNetworkSettingsSize] = {};
    // Each text is one character too long: 20 for the 20-byte MAC field and 16 for the 16-byte
    // login fields, which leaves no room for the closing NUL.
    const std::string mac20(20, 'm');
    const std::string long16(16, 'p');
    EXPECT_FALSE(SendReboot(mac20, {"admin", "ruvek"}).Sent());
    EXPECT_FALSE(SendFactoryReset("02:00:00:00:00:01", {long16, "ruvek"}).Sent());
    EXPECT_FALSE(SendSetNetwork("02:00:00:00:00:01", block, {"admin", long16}).Sent());
    EXPECT_FALSE(SendSetNetwork(mac20, block, {"admin", "ruvek"}).Sent());
    EXPECT_TRUE(peer.ReceiveAll(100ms).empty());
    // No further wait is needed, since the 100 ms spent on segment A has passed for this peer as
    // well.
    EXPECT_TRUE(peerB.ReceiveAll(0ms).empty());
}

TEST_F(CommandsLabTest, ACommandDuringAnOpenWindowLeavesFromTheSearchAddress)
{
    LabPeer device(LabEnv::ADeviceNamespaces()[0]);
    ASSERT_TRUE(device.ok());
    std::vector<DeviceInfo> found;
    std::thread searcher([&] { found = SearchOn(LabEnv::AAddress()); });
    // Gives the thread time to open its window and send its requests; the command must fall well
    // within the 300 ms.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(SendReboot("02:00:00:00:00:09", {"admin", "ruvek"}).Sent());
    // The reboot arrives after the two requests; the device then answers by
    // unicast while the window is still open.
    std::optional<test::PeerDatagram> reboot;
    // Skips the 12-byte search requests and stops at the first datagram of command size. Four
    // tries of 200 ms bound the wait if the reboot does not come.
    for (int i = 0; i < 4 && !reboot; ++i) {
        auto datagram = device.Receive(200ms);
        if (datagram && datagram->bytes.size() == kShortCommandSize) {
            reboot = std::move(datagram);
        }
    }
    DeviceInfo info;
    info.SetMacAddress("02:00:00:00:00:09");
    device.SendTo(BuildSearchReply(info), LabEnv::AAddress());
    // Join before any ASSERT: returning from the test with a joinable thread would end the
    // process. It also makes reading found safe from a data race.
    searcher.join();
    ASSERT_TRUE(reboot.has_value());
    EXPECT_EQ(test::AddressText(reboot->sourceAddress), LabEnv::AAddress());
    EXPECT_EQ(reboot->sourcePort, 16258);
    EXPECT_EQ(reboot->destinationAddress, 0xFFFFFFFFu);
    EXPECT_EQ(ParseCommand(reboot->bytes)->command, kCmdReboot);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].MacAddress(), "02:00:00:00:00:09");
}

TEST_F(CommandsLabTest, ACommandTheSystemRefusesIsReportedAsNotSent)
{
    DevSim sim(LabEnv::ADeviceNamespaces()[0], {"--count", "1", "--quiet"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    const auto found = SearchOn(LabEnv::AAddress());
    ASSERT_EQ(found.size(), 1u);
    const std::string mac = found[0].MacAddress();

    // A firewall rule in this host dropping the command datagrams only
    // (set-network 640 bytes, the short commands 64: UDP lengths 648 and 72).
    ScopedOutgoingDrop drop("{ 72, 648 }");
    ASSERT_TRUE(drop.Applied());

    const SendOutcome set = SendSetNetwork(mac, found[0].NetworkSettings(), {"admin", "ruvek"});
    EXPECT_FALSE(set.Sent());
    EXPECT_EQ(set.systemError, "Operation not permitted");
    EXPECT_EQ(DescribeSendOutcome(set), "the system refused to send it: Operation not permitted");
    EXPECT_FALSE(SendReboot(mac, {"admin", "ruvek"}).Sent());
    EXPECT_FALSE(SendFactoryReset(mac, {"admin", "ruvek"}).Sent());
    // The same while a window is open: its socket carries the command then.
    std::vector<DeviceInfo> during;
    std::thread searcher([&] { during = SearchOn(LabEnv::AAddress()); });
    std::this_thread::sleep_for(100ms);
    // An EXPECT, not an ASSERT, because the searcher thread has yet to be joined.
    EXPECT_FALSE(SendReboot(mac, {"admin", "ruvek"}).Sent());
    searcher.join();
    EXPECT_EQ(during.size(), 1u) << "searches are not dropped by the rule";

    // Leaves time for a command that slipped out to reach the simulator, so that the empty lists
    // below mean something.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(sim.Received("set-network").empty());
    EXPECT_TRUE(sim.Received("reboot").empty());
    EXPECT_TRUE(sim.Received("factory-reset").empty());
}

} // namespace
} // namespace ostrell
