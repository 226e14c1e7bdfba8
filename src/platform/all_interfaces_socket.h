// The receive side of a search on every interface at once: port 16258 of
// every given interface address, read as one, each datagram telling where it
// arrived. It also sends from each address. Linux takes every interface's
// broadcasts on one wildcard socket and tells the arrival by IP_PKTINFO;
// Windows hands broadcasts to a socket bound to the interface's address, so
// there it is one socket per address and the arrival is that address.
#pragma once

#include "platform/udp_socket.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell::platform {

class AllInterfacesSocket
{
public:
    // One local address and the index of its interface.
    struct Member
    {
        std::uint32_t address = 0; // host byte order
        unsigned index = 0;
    };

    // Opens on `port` of every member, asking for `receiveBuffer` bytes of
    // receive buffer per socket; false (nothing open) when a step fails.
    bool Open(std::span<const Member> members, std::uint16_t port, int receiveBuffer);
    bool IsOpen() const { return !m_sockets.empty(); }
    void Close();

    // The receive buffer the system granted (the smallest of the sockets').
    int ReceiveBufferSize() const;

    // One datagram to destination:port from `member`'s address and out of
    // its interface. True when the system took it.
    // One datagram to destination:port, routed as the system routes it, from
    // the port (Windows: the first address's socket). True when the system took it.
    bool SendRouted(std::span<const std::uint8_t> bytes, std::uint32_t destination,
                    std::uint16_t port);
    bool SendFrom(std::span<const std::uint8_t> bytes, const Member& member,
                  std::uint32_t destination, std::uint16_t port);

    UdpSocket::WaitResult WaitReadable(std::uint32_t milliseconds);
    // As UdpSocket::ReceiveMany; every datagram's arrivalIndex and
    // arrivalAddress are set, and otherInterface marks one that came in on
    // an interface of no member.
    std::optional<std::size_t> ReceiveMany(std::span<UdpSocket::ReceiveSlot> slots);

    UdpSocket::ErrorKind LastErrorKind() const { return m_lastErrorKind; }
    const std::string& LastErrorText() const { return m_lastErrorText; }

private:
    void NoteFailureOf(const UdpSocket& socket);
    // Notes the failure, closes everything and returns false.
    bool Fail(const UdpSocket& socket);

    std::vector<Member> m_members;
    std::vector<UdpSocket> m_sockets;
    UdpSocket::ErrorKind m_lastErrorKind = UdpSocket::ErrorKind::None;
    std::string m_lastErrorText;
};

} // namespace ostrell::platform
