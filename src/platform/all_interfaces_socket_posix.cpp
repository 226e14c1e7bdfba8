#include "platform/all_interfaces_socket.h"

#include <algorithm>

namespace ostrell::platform {

bool AllInterfacesSocket::Open(std::span<const Member> members, std::uint16_t port,
                               int receiveBuffer)
{
    Close();
    // One wildcard socket on no interface in particular: it takes unicast and
    // broadcasts of every interface, and IP_PKTINFO tells where each came in.
    UdpSocket& socket = m_sockets.emplace_back();
    if (!socket.Open() || !socket.SetReuseAddress(true) || !socket.BindAnyInterface(port)) {
        return Fail(socket);
    }
    socket.SetReceiveBufferSize(receiveBuffer);
    socket.SetBroadcast(true);
    m_members.assign(members.begin(), members.end());
    return true;
}

int AllInterfacesSocket::ReceiveBufferSize() const
{
    return m_sockets.empty() ? 0 : m_sockets.front().ReceiveBufferSize();
}

bool AllInterfacesSocket::SendFrom(std::span<const std::uint8_t> bytes, const Member& member,
                                   std::uint32_t destination, std::uint16_t port)
{
    if (m_sockets.empty()) {
        return false;
    }
    // The source address and the outgoing interface are both pinned. A refused
    // send leaves the socket open: the receive thread is reading it, and one
    // address refusing does not end the search.
    if (m_sockets.front().SendFrom(bytes, member.address, destination, port, member.index)) {
        return true;
    }
    NoteFailureOf(m_sockets.front());
    return false;
}

bool AllInterfacesSocket::SendRouted(std::span<const std::uint8_t> bytes, std::uint32_t destination,
                                     std::uint16_t port)
{
    if (m_sockets.empty()) {
        return false;
    }
    // As above: a range without a route fails its sends, not the search.
    if (m_sockets.front().SendTo(bytes, destination, port)) {
        return true;
    }
    NoteFailureOf(m_sockets.front());
    return false;
}

UdpSocket::WaitResult AllInterfacesSocket::WaitReadable(std::uint32_t milliseconds)
{
    if (m_sockets.empty()) {
        return UdpSocket::WaitResult::Failed;
    }
    return m_sockets.front().WaitReadable(milliseconds);
}

std::optional<std::size_t> AllInterfacesSocket::ReceiveMany(std::span<UdpSocket::ReceiveSlot> slots)
{
    if (m_sockets.empty()) {
        return std::nullopt;
    }
    const std::optional<std::size_t> read = m_sockets.front().ReceiveMany(slots);
    if (!read) {
        NoteFailureOf(m_sockets.front());
        return std::nullopt;
    }
    for (std::size_t i = 0; i < *read; ++i) {
        UdpSocket::Received& received = slots[i].received;
        received.otherInterface =
            std::none_of(m_members.begin(), m_members.end(), [&](const Member& member) {
                return member.index == received.arrivalIndex;
            });
    }
    return read;
}

} // namespace ostrell::platform
