// Who holds a UDP port, read from fixture trees shaped like /proc: the
// socket tables and the processes' descriptors; and the receive buffer cap.
#include "fixture_tree.h"
#include "host_check/proc_net_udp.h"
#include "host_check/receive_buffer_limit.h"

#include <gtest/gtest.h>

namespace ostrell::platform {
namespace {

using testing_support::File;
using testing_support::FixtureTree;
using testing_support::Link;

// 16258 is 3F82; the addresses are printed as the little-endian word.
constexpr const char* kUdp =
    "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode ref pointer drops\n"
    "  103: 00000000:3F82 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        "
    "0 4711 2 0000000000000000 0\n"
    "  104: 0101A8C0:3F82 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        "
    "0 4712 2 0000000000000000 0\n"
    "  105: 0100007F:0035 00000000:0000 07 00000000:00000000 00:00000000 00000000   101        "
    "0 999 2 0000000000000000 0\n"
    "  106: garbage line\n";
constexpr const char* kUdp6 =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
    "   7: 00000000000000000000000000000000:3F82 00000000000000000000000000000000:0000 07 "
    "00000000:00000000 00:00000000 00000000     0        0 5000 2 0000000000000000 0\n";

TEST(ProcNetUdpTest, ReadsTheSocketsOfOnePort)
{
    const auto sockets = ParseProcNetUdp(kUdp, 16258);
    ASSERT_EQ(sockets.size(), 2u);
    EXPECT_EQ(sockets[0].localAddress, "0.0.0.0");
    EXPECT_EQ(sockets[0].uid, 1000u);
    EXPECT_EQ(sockets[0].inode, 4711u);
    EXPECT_EQ(sockets[1].localAddress, "192.168.1.1");
    EXPECT_EQ(sockets[1].inode, 4712u);
    EXPECT_TRUE(ParseProcNetUdp(kUdp, 16259).empty());
    EXPECT_TRUE(ParseProcNetUdp("", 16258).empty());

    const auto ipv6 = ParseProcNetUdp(kUdp6, 16258);
    ASSERT_EQ(ipv6.size(), 1u);
    EXPECT_EQ(ipv6[0].localAddress, "::");
}

TEST(ProcNetUdpTest, NamesTheProcessesHoldingThePort)
{
    // Process 300 holds the wildcard socket on two descriptors and shares it
    // with 42 (a fork); 77 holds an unrelated socket; the other socket's
    // owner is not visible; "self" and files are no processes.
    const FixtureTree proc({
        File("net/udp", kUdp),
        File("net/udp6", kUdp6),
        File("300/comm", "other-tool\n"),
        Link("300/fd/3", "socket:[4711]"),
        Link("300/fd/4", "socket:[4711]"),
        Link("300/fd/5", "/dev/null"),
        File("42/comm", "forked\n"),
        Link("42/fd/7", "socket:[4711]"),
        File("77/comm", "resolver\n"),
        Link("77/fd/3", "socket:[999]"),
        File("61/comm", "dual-stack\n"),
        Link("61/fd/9", "socket:[5000]"),
        File("self/comm", "me\n"),
        File("uptime", "1 1\n"),
    });
    const std::vector<UdpPortHolder> holders = UdpPortHoldersUnder(proc.Root(), 16258);
    ASSERT_EQ(holders.size(), 4u);
    EXPECT_EQ(holders[0].pid, 42u);
    EXPECT_EQ(holders[0].program, "forked");
    EXPECT_EQ(holders[0].localAddress, "0.0.0.0");
    EXPECT_EQ(holders[1].pid, 300u);
    EXPECT_EQ(holders[1].program, "other-tool");
    EXPECT_EQ(holders[1].user, "1000");
    EXPECT_EQ(holders[2].pid, 0u); // 192.168.1.1's socket: no visible process
    EXPECT_EQ(holders[2].program, "");
    EXPECT_EQ(holders[2].user, "0");
    EXPECT_EQ(holders[3].pid, 61u);
    EXPECT_EQ(holders[3].localAddress, "::");
}

TEST(ProcNetUdpTest, NoTablesNoHolders)
{
    const FixtureTree proc({File("1/comm", "init\n")});
    EXPECT_TRUE(UdpPortHoldersUnder(proc.Root(), 16258).empty());
}

TEST(ReceiveBufferLimitTest, ReadsRmemMax)
{
    const FixtureTree proc({File("sys/net/core/rmem_max", "212992\n")});
    EXPECT_EQ(ReadRmemMax(proc.Root()), 212992);
    const FixtureTree empty({File("sys/net/core/rmem_default", "212992\n")});
    EXPECT_EQ(ReadRmemMax(empty.Root()), std::nullopt);
}

} // namespace
} // namespace ostrell::platform
