// The receive side of one search window, on one interface or on every one:
// the socket(s) that take the replies, and that also carry the request and,
// while open, the commands sent from one of their addresses (a second socket
// bound to address:16258 would, as the more specific binding, take every
// unicast reply that arrives while it is open; devices answer within
// milliseconds). The engine runs both modes through this one interface.
#pragma once

#include "platform/all_interfaces_socket.h"
#include "platform/udp_socket.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace ostrell {

// One local address a side sends from and takes replies for, and its interface.
using SideMember = platform::AllInterfacesSocket::Member;

class ReceiveSide
{
public:
    virtual ~ReceiveSide() = default;

    // The addresses the request goes out from, in the system's order.
    virtual std::span<const SideMember> Members() const = 0;

    virtual platform::UdpSocket::WaitResult WaitReadable(std::uint32_t milliseconds) = 0;
    // As UdpSocket::ReceiveMany; a datagram from an interface the side does
    // not listen on is marked otherInterface.
    virtual std::optional<std::size_t>
    ReceiveMany(std::span<platform::UdpSocket::ReceiveSlot> slots) = 0;
    // One datagram to 255.255.255.255:16258 from `member`'s address, port
    // 16258, out of its interface. True when the system took it.
    virtual bool SendFrom(const SideMember& member, std::span<const std::uint8_t> bytes) = 0;
    // One datagram to destination:16258 from port 16258, routed as the
    // system routes it (a directed search). True when the system took it.
    virtual bool SendRouted(std::uint32_t destination, std::span<const std::uint8_t> bytes) = 0;

    // The receive buffer the system granted.
    virtual int ReceiveBufferSize() const = 0;
    // The last step that failed: its kind and the system's words.
    virtual platform::UdpSocket::ErrorKind LastErrorKind() const = 0;
    virtual const std::string& LastErrorText() const = 0;

    // The member with this address, or null.
    const SideMember* MemberFor(std::uint32_t address) const;
};

// A side, or why none could be opened.
struct OpenedSide
{
    std::unique_ptr<ReceiveSide> side;
    platform::UdpSocket::ErrorKind errorKind = platform::UdpSocket::ErrorKind::None;
    std::string errorText;
};

// Port 16258 of `member`'s interface: its unicast and broadcast datagrams and
// nothing else (see UdpSocket::BindToInterface), asking for `receiveBuffer`
// bytes of receive buffer.
OpenedSide OpenOneInterface(const SideMember& member, platform::UdpSocket::InterfaceBinding binding,
                            int receiveBuffer);

// Port 16258 of every member address, read as one, each datagram telling
// where it arrived (see AllInterfacesSocket).
OpenedSide OpenEveryInterface(std::span<const SideMember> members, int receiveBuffer);

} // namespace ostrell
