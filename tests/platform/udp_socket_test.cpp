// Binding on a loopback address of its own: nothing is sent. The same test
// runs on every system, under Wine for the Windows build, and checks that the
// system's errors reach the engine as the kinds it acts on.
#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"
#include "platform/udp_socket.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell::platform {
namespace {

// A loopback address and port no other program here uses.
constexpr std::uint32_t kLoopback = 0x7F4D1F09; // 127.77.31.9
constexpr std::uint16_t kPort = 36258;

UdpSocket BoundSocket(bool shared)
{
    UdpSocket socket;
    EXPECT_TRUE(socket.Open()) << socket.LastErrorText();
    EXPECT_TRUE(socket.SetReuseAddress(shared)) << socket.LastErrorText();
    EXPECT_TRUE(socket.Bind(kLoopback, kPort)) << socket.LastErrorText();
    return socket;
}

struct BindCase
{
    std::string name;
    bool holderShares; // the socket already on the address allows sharing
    bool secondShares;
    UdpSocket::ErrorKind expected; // None: the bind succeeds
};

TEST(UdpSocketTest, ABindOverAHeldPortFailsAsAddressInUseUnlessBothShare)
{
    const std::vector<BindCase> cases = {
        // The engine's receive and send sockets share local address:port.
        {"both share", true, true, UdpSocket::ErrorKind::None},
        // Another program holds the port without sharing: "port in use"
        // (Windows says "access denied" when the second one asks to share).
        {"held without sharing", false, true, UdpSocket::ErrorKind::AddressInUse},
        {"taken without sharing", true, false, UdpSocket::ErrorKind::AddressInUse},
        {"neither shares", false, false, UdpSocket::ErrorKind::AddressInUse},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UdpSocket holder = BoundSocket(c.holderShares);
        UdpSocket second;
        ASSERT_TRUE(second.Open()) << second.LastErrorText();
        ASSERT_TRUE(second.SetReuseAddress(c.secondShares)) << second.LastErrorText();
        const bool bound = second.Bind(kLoopback, kPort);
        EXPECT_EQ(bound, c.expected == UdpSocket::ErrorKind::None);
        if (!bound) {
            EXPECT_EQ(second.LastErrorKind(), c.expected) << second.LastErrorText();
            EXPECT_FALSE(second.LastErrorText().empty());
        }
    }
}

TEST(UdpSocketTest, AnAddressNoInterfaceHoldsIsNoInterface)
{
    const std::string address = "192.0.2.1"; // TEST-NET-1
    UdpSocket socket;
    ASSERT_TRUE(socket.Open()) << socket.LastErrorText();
    EXPECT_FALSE(
        socket.BindToInterface(*ParseIpv4Text(address), InterfaceIndexForAddress(address), kPort));
    EXPECT_EQ(socket.LastErrorKind(), UdpSocket::ErrorKind::NoInterface) << socket.LastErrorText();
}

TEST(UdpSocketTest, TheOwnerClosesItsSocketAndAMoveHandsItOver)
{
    UdpSocket first = BoundSocket(false);
    UdpSocket second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    // The moved socket still holds the port.
    UdpSocket rival;
    ASSERT_TRUE(rival.Open());
    EXPECT_FALSE(rival.Bind(kLoopback, kPort));
    EXPECT_EQ(rival.LastErrorKind(), UdpSocket::ErrorKind::AddressInUse);

    // Taken over by assignment, then gone with its owner: the port is free.
    {
        UdpSocket owner;
        owner = std::move(second);
        EXPECT_FALSE(second.IsOpen());
        EXPECT_TRUE(owner.IsOpen());
    }
    UdpSocket next;
    ASSERT_TRUE(next.Open());
    EXPECT_TRUE(next.Bind(kLoopback, kPort)) << next.LastErrorText();
}

} // namespace
} // namespace ostrell::platform
