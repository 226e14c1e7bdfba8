// ostrell-devsim on the wire, inside the network lab: searches, commands,
// reboot silence, hostile replies and the record file, seen from a bare UDP
// client in the host namespace.
#include "datagram_record.h"
#include "discovery/byte_order.h"
#include "discovery/datagrams.h"
#include "fleet_generator.h"
#include "lab_support.h"
#include "raw_udp_client.h"
#include "reply_schedule.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. It hands the test's own environment to the process
// spawned in the last test.
extern char** environ;

namespace ostrell {
namespace {

using namespace std::chrono_literals;

// Gives each test the three device namespaces that share the client's segment A, and skips the
// test outside the lab. The helpers turn one broadcast search into raw datagrams, parsed devices,
// or the one device with a given MAC.
class DevsimLabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSTRELL_SKIP_UNLESS_IN_LAB();
        m_devices = LabEnv::ADeviceNamespaces();
        ASSERT_EQ(m_devices.size(), 3u);
    }

    // Broadcasts a search and returns what others sent back within `window`.
    static std::vector<ClientDatagram>
    Search(RawUdpClient& client, std::chrono::milliseconds window, const std::string& ownAddress)
    {
        const auto request = BuildSearchRequest();
        EXPECT_TRUE(client.Broadcast(request));
        auto received = client.Collect(window);
        // A broadcast can come back to the socket that sent it, and would then be counted as a
        // reply.
        std::erase_if(received, [&](const ClientDatagram& d) { return d.source == ownAddress; });
        return received;
    }

    // Replies that do not parse are left out without a failure, and the rest keep their order of
    // arrival. Tests that care about malformed replies therefore look at the raw datagrams
    // instead.
    static std::vector<DeviceInfo> Devices(const std::vector<ClientDatagram>& replies)
    {
        std::vector<DeviceInfo> devices;
        for (const auto& reply : replies) {
            if (auto info = ParseSearchReply(reply.bytes)) {
                devices.push_back(*info);
            }
        }
        return devices;
    }

    // Gives a copy of the first match, or nullopt when no device has the MAC, so callers can
    // compare the result directly with a DeviceInfo.
    static std::optional<DeviceInfo> ByMac(const std::vector<DeviceInfo>& devices,
                                           const std::string& mac)
    {
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const DeviceInfo& d) { return d.MacAddress() == mac; });
        return found == devices.end() ? std::nullopt : std::optional<DeviceInfo>(*found);
    }

    std::vector<std::string> m_devices;
};

TEST_F(DevsimLabTest, AnswersEachSearchOncePerDeviceByUnicastOrBroadcastAfterItsDelay)
{
    // The separate id bases keep the simulators' devices apart, so the 3 + 2 + 1 devices on
    // segment A must show six different MACs. The fourth simulator sits on segment B and must
    // neither hear the search nor answer it.
    DevSim unicast(m_devices[0], {"--count", "3"});
    DevSim broadcast(m_devices[1], {"--count", "2", "--id-base", "10", "--reply", "broadcast"});
    DevSim delayed(m_devices[2], {"--count", "1", "--id-base", "20", "--delay-ms", "300"});
    DevSim otherSegment(LabEnv::BDeviceNamespace(), {"--count", "1", "--id-base", "30"});
    for (const DevSim* sim : {&unicast, &broadcast, &delayed, &otherSegment}) {
        ASSERT_TRUE(sim->Running()) << sim->Output();
    }
    RawUdpClient client("lab-a");
    ASSERT_TRUE(client.Valid());

    // Taken before the broadcast, so the measured time can only be longer than the device's real
    // delay and the 300 ms lower limit holds. The 700 ms window leaves 400 ms to spare for the
    // delayed reply.
    const auto sent = std::chrono::steady_clock::now();
    const auto replies = Search(client, 700ms, LabEnv::AAddress());

    std::map<std::string, std::vector<const ClientDatagram*>> bySource;
    std::set<std::string> macs;
    for (const auto& reply : replies) {
        ASSERT_TRUE(IsSearchReply(reply.bytes)) << "from " << reply.source;
        bySource[reply.source].push_back(&reply);
        macs.insert(ParseSearchReply(reply.bytes)->MacAddress());
    }
    // Six replies and six MACs together rule out both a missing device and one that answered
    // twice.
    EXPECT_EQ(replies.size(), 6u);
    EXPECT_EQ(macs.size(), 6u);
    ASSERT_EQ(bySource["198.18.1.10"].size(), 3u);
    for (const auto* reply : bySource["198.18.1.10"]) {
        // The destination address of the received datagram is what tells a unicast reply from a
        // broadcast one.
        EXPECT_EQ(reply->destination, LabEnv::AAddress());
    }
    ASSERT_EQ(bySource["198.18.1.11"].size(), 2u);
    for (const auto* reply : bySource["198.18.1.11"]) {
        EXPECT_EQ(reply->destination, "255.255.255.255");
    }
    ASSERT_EQ(bySource["198.18.1.12"].size(), 1u);
    EXPECT_GE(bySource["198.18.1.12"][0]->arrival - sent, 300ms);
    EXPECT_EQ(bySource.count("198.18.2.10"), 0u);

    const auto request = BuildSearchRequest();
    const auto heard = unicast.WaitForReceived("search-request", 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].bytes, std::vector<std::uint8_t>(request.begin(), request.end()));
    EXPECT_EQ(heard[0].from, LabEnv::AAddress() + ":16258");
    EXPECT_TRUE(otherSegment.Received().empty()) << "segment B heard segment A's broadcast";
}

TEST_F(DevsimLabTest, ActsOnSetNetworkOnlyForItsMacWithMatchingCredentialsAndResetsToFactory)
{
    // The password comes from the environment, as a user would give it.
    ::setenv("OSTRELL_DEVSIM_PASSWORD", "s3cret", 1);
    // The variable is set only around the start of the simulator, which inherits it then. Later
    // tests in this process do not see it.
    DevSim sim(m_devices[0], {"--count", "2", "--reserved-pattern"});
    ::unsetenv("OSTRELL_DEVSIM_PASSWORD");
    ASSERT_TRUE(sim.Running()) << sim.Output();
    RawUdpClient client("lab-a");
    ASSERT_TRUE(client.Valid());

    const auto before = Devices(Search(client, 300ms, LabEnv::AAddress()));
    ASSERT_EQ(before.size(), 2u);
    const DeviceInfo target = before[0];
    const DeviceInfo bystander = before[1];
    // Starts as a full copy of the target, so the later comparison also covers each byte the test
    // did not mean to change.
    DeviceInfo changed = target;
    changed.StoreAddressText(DeviceInfo::AddressField::IpAddress, "198.18.1.77");
    changed.SetDhcpEnabled(true);

    struct Attempt
    {
        std::string mac, user, password;
        bool accepted;
        std::string reason;
    };
    // Each of the first three attempts has one thing wrong: the password, the user name, then the
    // MAC. The record is compared by index, so the order here must be the order of sending.
    const std::vector<Attempt> attempts = {
        {target.MacAddress(), "admin", "ruvek", false, "wrong user name or password"},
        {target.MacAddress(), "root", "s3cret", false, "wrong user name or password"},
        {"02:4F:53:00:99:99", "admin", "s3cret", false, "no device with this MAC"},
        {target.MacAddress(), "admin", "s3cret", true, "carried out by 1"},
    };
    std::vector<SetNetworkDatagram> sent;
    for (const auto& attempt : attempts) {
        const auto command = BuildSetNetworkCommand(attempt.mac, attempt.user, attempt.password,
                                                    changed.NetworkSettings());
        ASSERT_TRUE(command);
        ASSERT_TRUE(client.Broadcast(*command));
        sent.push_back(*command);
    }
    // Waiting for all the records before the next search makes sure the accepted command has been
    // handled by the time the devices are asked again.
    const auto recorded = sim.WaitForReceived("set-network", attempts.size());
    ASSERT_EQ(recorded.size(), attempts.size());
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        SCOPED_TRACE(attempts[i].mac + " " + attempts[i].user);
        EXPECT_EQ(recorded[i].bytes, std::vector<std::uint8_t>(sent[i].begin(), sent[i].end()));
        EXPECT_EQ(recorded[i].accepted, attempts[i].accepted);
        EXPECT_EQ(recorded[i].reason, attempts[i].reason);
        EXPECT_EQ(recorded[i].targetMac, attempts[i].mac);
    }
    EXPECT_EQ(sim.Output().find("s3cret"), std::string::npos) << "the password was printed";

    const auto after = Devices(Search(client, 300ms, LabEnv::AAddress()));
    const auto updated = ByMac(after, target.MacAddress());
    ASSERT_TRUE(updated);
    EXPECT_EQ(*updated, changed)
        << "the block, reserved bytes included, is what the next reply says";
    // The second device shares the simulator and its credentials, so this shows that the command
    // touched only the MAC it named.
    EXPECT_EQ(ByMac(after, bystander.MacAddress()), bystander);

    // The reset uses the password that worked before, so it also shows that the network change
    // left the credentials alone.
    const auto reset = BuildFactoryResetCommand(target.MacAddress(), "admin", "s3cret");
    ASSERT_TRUE(client.Broadcast(*reset));
    ASSERT_EQ(sim.WaitForReceived("factory-reset", 1).size(), 1u);
    const auto restored =
        ByMac(Devices(Search(client, 300ms, LabEnv::AAddress())), target.MacAddress());
    ASSERT_TRUE(restored);
    // DHCP was switched on above and the address changed, so these values can only come from the
    // reset. The ports and the serial number are expected to stay as they were before it.
    EXPECT_FALSE(restored->DhcpEnabled());
    EXPECT_EQ(restored->IpAddress(), "192.168.80.218");
    EXPECT_EQ(restored->SubnetMask(), "255.255.255.0");
    EXPECT_EQ(restored->DefaultGateway(), "192.168.80.1");
    EXPECT_EQ(restored->PrimaryDns(), "192.168.80.1");
    EXPECT_EQ(restored->SecondaryDns(), "8.8.8.8");
    EXPECT_EQ(restored->DataPort(), target.DataPort());
    EXPECT_EQ(restored->WebPort(), target.WebPort());
    EXPECT_EQ(restored->SerialNumber(), target.SerialNumber());
}

TEST_F(DevsimLabTest, RebootedDeviceIsSilentForTheConfiguredTime)
{
    DevSim sim(m_devices[0], {"--count", "2", "--reboot-silence-ms", "800"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    RawUdpClient client("lab-a");
    ASSERT_TRUE(client.Valid());
    const auto before = Devices(Search(client, 200ms, LabEnv::AAddress()));
    ASSERT_EQ(before.size(), 2u);
    const std::string rebooted = before[0].MacAddress();

    // Taken before the command is sent, so the silence cannot begin earlier than this. It ends 800
    // ms after the device acts, and the wait until 1100 ms leaves up to 300 ms for delivery and
    // handling.
    const auto rebootedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Broadcast(*BuildRebootCommand(rebooted, "admin", "ruvek")));
    ASSERT_EQ(sim.WaitForReceived("reboot", 1).size(), 1u);
    // This 200 ms search has to fit inside the 800 ms silence. The other device still answers,
    // which shows that the silence belongs to one device and not to the whole simulator.
    const auto during = Devices(Search(client, 200ms, LabEnv::AAddress()));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].MacAddress(), before[1].MacAddress());
    ASSERT_TRUE(client.Broadcast(*BuildFactoryResetCommand(rebooted, "admin", "ruvek")));
    // A silent device still has its commands recorded, but as refused, and with a reason of its
    // own although the credentials are right.
    const auto refused = sim.WaitForReceived("factory-reset", 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0].accepted);
    EXPECT_EQ(refused[0].reason, "device is rebooting");

    // Well past the silence, with room for a loaded machine.
    std::this_thread::sleep_until(rebootedAt + 1100ms);
    EXPECT_EQ(Devices(Search(client, 200ms, LabEnv::AAddress())).size(), 2u);
}

TEST_F(DevsimLabTest, HostileOptionsSendTheMalformedRepliesTheyName)
{
    DevSim hostile(m_devices[0], {"--count", "1", "--duplicate-mac", "--empty-mac", "--size", "735",
                                  "--bad-magic", "--bad-command", "--name-32-no-nul",
                                  "--broken-utf8", "--send-empty-datagram"});
    // With a count of 0 there are no regular devices, so the oversized datagram is the only reply
    // expected from this simulator.
    DevSim oversized(m_devices[1], {"--count", "0", "--size", "737", "--id-base", "50"});
    ASSERT_TRUE(hostile.Running()) << hostile.Output();
    ASSERT_TRUE(oversized.Running()) << oversized.Output();
    RawUdpClient client("lab-a");
    ASSERT_TRUE(client.Valid());

    const auto replies = Search(client, 400ms, LabEnv::AAddress());
    // Sorted by source address, since replies of the two simulators may arrive mixed. Within each
    // list the order of arrival is kept, and the fixed indexes below depend on it.
    std::vector<std::vector<std::uint8_t>> fromHostile;
    std::vector<std::vector<std::uint8_t>> fromOversized;
    for (const auto& reply : replies) {
        (reply.source == "198.18.1.10" ? fromHostile : fromOversized).push_back(reply.bytes);
    }
    // Regular, duplicate, 2 empty MACs, 735 bytes, bad magic, bad command,
    // 32-byte name, broken UTF-8, then the empty datagram.
    ASSERT_EQ(fromHostile.size(), 10u);
    const auto first = ParseSearchReply(fromHostile[0]);
    const auto duplicate = ParseSearchReply(fromHostile[1]);
    ASSERT_TRUE(first && duplicate);
    // The same MAC with another IP address makes this a second device claiming the first one's
    // identity, not a repeated datagram.
    EXPECT_EQ(duplicate->MacAddress(), first->MacAddress());
    EXPECT_NE(duplicate->IpAddress(), first->IpAddress());
    for (int i : {2, 3}) {
        const auto emptyMac = ParseSearchReply(fromHostile[i]);
        ASSERT_TRUE(emptyMac);
        EXPECT_EQ(emptyMac->MacAddress(), "");
    }
    EXPECT_EQ(fromHostile[4].size(), 735u);
    // The command word at offset 4 is still the right one, so the size is the only fault checked
    // here. The same goes for the oversized reply at the end.
    EXPECT_EQ(ReadLe32(fromHostile[4], 4), kCmdSearchReply);
    EXPECT_EQ(std::string(fromHostile[5].begin(), fromHostile[5].begin() + 4), "TCCI");
    EXPECT_EQ(fromHostile[5].size(), kSearchReplySize);
    EXPECT_EQ(fromHostile[6].size(), kSearchReplySize);
    // Full size and a correct magic leave the command word as the only thing wrong: it is that of
    // a request, not of a reply.
    EXPECT_EQ(ReadLe32(fromHostile[6], 0), kMagic);
    EXPECT_EQ(ReadLe32(fromHostile[6], 4), kCmdSearchRequest);
    const auto fullName = ParseSearchReply(fromHostile[7]);
    ASSERT_TRUE(fullName);
    // The name fills all 32 bytes of its field with no terminator, so the raw field is compared
    // instead of a string that would need an end.
    const auto nameBytes = fullName->Bytes().subspan(DeviceInfo::kDeviceNameOffset, 32);
    EXPECT_EQ(std::string(nameBytes.begin(), nameBytes.end()), devsim::kName32NoNul);
    const auto broken = ParseSearchReply(fromHostile[8]);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->DeviceNameBytes(), devsim::kBrokenUtf8Name);
    EXPECT_TRUE(fromHostile[9].empty());

    ASSERT_EQ(fromOversized.size(), 1u);
    EXPECT_EQ(fromOversized[0].size(), 737u);
    EXPECT_EQ(ReadLe32(fromOversized[0], 0), kMagic);
    EXPECT_EQ(ReadLe32(fromOversized[0], 4), kCmdSearchReply);
}

TEST_F(DevsimLabTest, RecordsMalformedDatagramsWithTheReasonTheyWereRefused)
{
    DevSim sim(m_devices[0], {"--count", "1"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    RawUdpClient client("lab-a");
    ASSERT_TRUE(client.Valid());
    const auto device = Devices(Search(client, 200ms, LabEnv::AAddress()));
    ASSERT_EQ(device.size(), 1u);

    // The damaged commands start from valid ones for the real device with working credentials. Had
    // the simulator overlooked the damage, the device would reboot and the search at the end would
    // miss it.
    auto wrongLength = *BuildRebootCommand(device[0].MacAddress(), "admin", "ruvek");
    // Only the length word at offset 8 is changed. The datagram keeps its 64 bytes, so the size
    // check passes and the length check has to catch it.
    WriteLe32(wrongLength, 8, 628);
    auto badMagic = *BuildRebootCommand(device[0].MacAddress(), "admin", "ruvek");
    badMagic[0] = 'X';
    const auto reboot = *BuildRebootCommand(device[0].MacAddress(), "admin", "ruvek");
    // One byte more than the 12 of a bare header, while the length word says 0.
    std::vector<std::uint8_t> longRequest(13, 0);
    WriteHeader(longRequest, kCmdSearchRequest, 0);
    std::vector<std::uint8_t> unknownCommand(64, 0);
    // The length word 52 is 64 - 12, which fits the datagram, so nothing but the command word can
    // be the reason for refusal.
    WriteHeader(unknownCommand, 0x00040001, 52);

    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::string kind, reason;
    };
    const std::vector<Case> cases = {
        {{}, "empty", "empty datagram"},
        {{'I', 'C', 'C'}, "unknown", "shorter than a header"},
        {longRequest, "search-request", "wrong size 13, expected 12"},
        {std::vector<std::uint8_t>(badMagic.begin(), badMagic.end()), "unknown", "bad magic"},
        {unknownCommand, "unknown", "unknown command word"},
        {std::vector<std::uint8_t>(reboot.begin(), reboot.end() - 1), "reboot",
         "wrong size 63, expected 64"},
        {std::vector<std::uint8_t>(wrongLength.begin(), wrongLength.end()), "reboot",
         "wrong length word 628"},
    };
    for (const auto& item : cases) {
        ASSERT_TRUE(client.Broadcast(item.bytes));
    }
    // The search before the cases is the first line of the record.
    auto recorded = sim.Received();
    // Polls for at most 100 * 10 ms, about a second, until 7 cases + 1 search = 8 lines are there.
    // On a timeout the size check below fails, which also keeps the indexing in the loop within
    // range.
    for (int i = 0; i < 100 && recorded.size() < cases.size() + 1; ++i) {
        std::this_thread::sleep_for(10ms);
        recorded = sim.Received();
    }
    ASSERT_EQ(recorded.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].reason);
        const auto& line = recorded[i + 1];
        EXPECT_EQ(line.bytes, cases[i].bytes);
        EXPECT_EQ(line.kind, cases[i].kind);
        EXPECT_EQ(line.reason, cases[i].reason);
        EXPECT_FALSE(line.accepted);
        EXPECT_TRUE(line.devices.empty());
    }
    // None of them rebooted the device, and none of them upset the simulator.
    EXPECT_EQ(Devices(Search(client, 200ms, LabEnv::AAddress())).size(), 1u);
    EXPECT_EQ(sim.Stop(), 0) << "SIGTERM should end the simulator cleanly\n" << sim.Output();
}

TEST_F(DevsimLabTest, BurstOf600DevicesArrivesWhole)
{
    // A count of 0 leaves the burst as the only source of replies, so exactly 600 are expected.
    DevSim sim(LabEnv::BDeviceNamespace(), {"--count", "0", "--burst", "600", "--quiet"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    RawUdpClient client("lab-b");
    ASSERT_TRUE(client.Valid());
    auto replies = Search(client, 600ms, LabEnv::BAddress());
    // A loaded machine may still be sending: what is asked is that nothing is
    // lost, so the rest may take up to five seconds more.
    for (const auto deadline = std::chrono::steady_clock::now() + 5s;
         replies.size() < 600 && std::chrono::steady_clock::now() < deadline;) {
        std::ranges::move(client.Collect(100ms), std::back_inserter(replies));
    }
    std::set<std::string> macs;
    for (const auto& device : Devices(replies)) {
        macs.insert(device.MacAddress());
    }
    // The first number shows loss, the second shows repeats or replies that did not parse: 600
    // datagrams with one MAC twice would give only 599.
    EXPECT_EQ(replies.size(), 600u);
    EXPECT_EQ(macs.size(), 600u);
}

// A flood of search requests to a slow device: the replies waiting for their
// time stop at the queue's bound (here its floor, one reply per request), the
// rest are dropped and counted, and the simulator says so.
TEST_F(DevsimLabTest, FloodOfSearchesToASlowDeviceIsCutAtTheReplyQueueBound)
{
    // A delay of a minute keeps replies from leaving while the requests come in, so the queue only
    // grows.
    DevSim sim(m_devices[0], {"--count", "1", "--delay-ms", "60000"});
    ASSERT_TRUE(sim.Running()) << sim.Output();
    RawUdpClient client("lab-a");
    ASSERT_TRUE(client.Valid());
    // The 200 above the bound are the sends that must be dropped. With the bound of 1024 this
    // makes 1224 requests.
    constexpr std::size_t kRequests = devsim::kMinReplyQueue + 200;
    const auto request = BuildSearchRequest();
    // Sent 50 at a time, each lot once the simulator has taken the one before,
    // so that its socket takes every one however slowly it runs (a sanitizer
    // build on a loaded machine).
    for (std::size_t sent = 0; sent < kRequests;) {
        // The lot ends at 50, 100 and so on up to 1200, and the last one is cut to 1224. The inner
        // loop moves the outer counter, so the wait below asks for the total sent so far, not for
        // the size of one lot.
        for (const std::size_t lot = std::min<std::size_t>(sent + 50, kRequests); sent < lot;
             ++sent) {
            ASSERT_TRUE(client.Broadcast(request));
        }
        ASSERT_EQ(sim.WaitForReceived("search-request", sent).size(), sent);
    }
    EXPECT_EQ(sim.Stop(), 0) << sim.Output();
    // Read after the stop, so that what the simulator prints on ending is included.
    const std::string output = sim.Output();
    EXPECT_NE(output.find("the reply queue is full (1024 sends waiting)"), std::string::npos)
        << output;
    EXPECT_NE(output.find("200 send(s) dropped in all: the reply queue was full"),
              std::string::npos)
        << output;
}

// The guard against answering on a real network, tried in a fresh anonymous
// namespace (only a loopback that is down), so that even a broken guard
// reaches nothing.
TEST(DevsimSafetyTest, RefusesToRunOutsideANamedNetworkNamespace)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "unshare --net needs root";
    }
    const std::string program = LabEnv::BinDir() + "/ostrell-devsim";
    std::vector<std::string> argv = {"unshare", "--net", program, "--count", "1"};
    std::vector<char*> pointers;
    for (auto& argument : argv) {
        // The pointers refer to the strings' own storage, so argv must not change or go away
        // before the spawn. The list has to end with a null pointer.
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawnp(&pid, "unshare", nullptr, nullptr, pointers.data(), environ), 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // WNOHANG gives 0 while the process still runs, which lets the loop keep its own deadline. An
    // error also ends the loop, but then status is still 0 and the check for exit code 2 fails.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the simulator kept running outside a named namespace";
        }
        std::this_thread::sleep_for(10ms);
    }
    // unshare replaces itself with the simulator, so this is the simulator's own status. A death
    // by signal is told apart from the refusal, which is a normal exit with code 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
} // namespace ostrell
