/*
 * Runs a search's traffic over one socket per interface address. Open() builds two parallel lists,
 * so m_sockets[i] belongs to m_members[i]; sending uses that pairing to find the socket, and
 * receiving uses it to stamp each datagram's arrival. Waiting covers all the sockets at once, and
 * ReceiveMany() then gathers what they hold into one run of slots.
 */
#include "platform/all_interfaces_socket.h"

#include <algorithm>
#include <climits>

namespace ostrell::platform {

bool AllInterfacesSocket::Open(std::span<const Member> members, std::uint16_t port,
                               int receiveBuffer)
{
    Close();
    // A socket bound to an interface's address receives that interface's
    // broadcasts as well as its unicast datagrams: one per address.
    m_sockets.reserve(members.size());
    for (const Member& member : members) {
        UdpSocket& socket = m_sockets.emplace_back();
        if (!socket.Open() || !socket.SetReuseAddress(true) ||
            !socket.BindToInterface(member.address, member.index, port)) {
            // All or nothing: if the third address fails to bind, the two sockets already open are
            // closed too.
            return Fail(socket);
        }
        socket.SetReceiveBufferSize(receiveBuffer);
        socket.SetBroadcast(true);
    }
    // Copied in the order the sockets were opened, which keeps both lists matching by position.
    m_members.assign(members.begin(), members.end());
    return !m_sockets.empty();
}

int AllInterfacesSocket::ReceiveBufferSize() const
{
    // INT_MAX gives way to the first real size; with no socket the result is 0.
    int smallest = m_sockets.empty() ? 0 : INT_MAX;
    for (const UdpSocket& socket : m_sockets) {
        smallest = std::min(smallest, socket.ReceiveBufferSize());
    }
    return smallest;
}

bool AllInterfacesSocket::SendFrom(std::span<const std::uint8_t> bytes, const Member& member,
                                   std::uint32_t destination, std::uint16_t port)
{
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        // The address alone selects the socket; the caller's index only goes along with the send.
        if (m_members[i].address == member.address) {
            UdpSocket& socket = m_sockets[i];
            if (socket.SendFrom(bytes, member.address, destination, port, member.index)) {
                return true;
            }
            // The socket stays open after a refused send, so later sends and reads can still use
            // it.
            NoteFailureOf(socket);
            return false;
        }
    }
    m_lastErrorKind = UdpSocket::ErrorKind::NoInterface;
    m_lastErrorText = "no socket is open on that address";
    return false;
}

bool AllInterfacesSocket::SendRouted(std::span<const std::uint8_t> bytes, std::uint32_t destination,
                                     std::uint16_t port)
{
    if (m_sockets.empty()) {
        m_lastErrorKind = UdpSocket::ErrorKind::NoInterface;
        m_lastErrorText = "no socket is open";
        return false;
    }
    if (m_sockets.front().SendTo(bytes, destination, port)) {
        return true;
    }
    NoteFailureOf(m_sockets.front());
    return false;
}

UdpSocket::WaitResult AllInterfacesSocket::WaitReadable(std::uint32_t milliseconds)
{
    std::vector<UdpSocket*> sockets;
    for (UdpSocket& socket : m_sockets) {
        sockets.push_back(&socket);
    }
    if (sockets.empty()) {
        return UdpSocket::WaitResult::Failed;
    }
    return UdpSocket::WaitAnyReadable(sockets, milliseconds);
}

std::optional<std::size_t> AllInterfacesSocket::ReceiveMany(std::span<UdpSocket::ReceiveSlot> slots)
{
    std::size_t count = 0;
    bool anyRead = false;
    for (std::size_t i = 0; i < m_sockets.size() && count < slots.size(); ++i) {
        // Each socket gets only the slots left over: with 64 slots and 10 filled by the first, the
        // second is offered 54.
        const std::optional<std::size_t> read = m_sockets[i].ReceiveMany(slots.subspan(count));
        if (!read) {
            NoteFailureOf(m_sockets[i]);
            // One failing socket does not hide what the others received, though its error stays
            // noted.
            continue;
        }
        anyRead = true;
        // The socket's own address is where its datagrams arrived.
        for (std::size_t j = count; j < count + *read; ++j) {
            slots[j].received.arrivalIndex = m_members[i].index;
            slots[j].received.arrivalAddress = m_members[i].address;
            slots[j].received.otherInterface = false;
        }
        count += *read;
    }
    // Nothing is returned only if no socket could be read; a single successful read, even of zero
    // datagrams, makes it a count.
    if (!anyRead && !m_sockets.empty()) {
        return std::nullopt;
    }
    return count;
}

} // namespace ostrell::platform
