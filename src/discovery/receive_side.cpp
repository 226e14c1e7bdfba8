/*
 * Puts two ways of listening behind one interface: a single socket bound to one interface, or a
 * combined socket over a list of member addresses. The template owns the socket and forwards
 * waiting, reading and error queries to it, while the two subclasses add the member list and the
 * sending. The factories set the socket up first and move it into a side only after that has
 * succeeded, so a caller gets either a usable side or the error of the refused step.
 */
#include "discovery/receive_side.h"

#include "discovery/protocol.h"

#include <vector>

namespace ostrell {
namespace {

// What both kinds of side take straight from their socket.
template <typename Socket> class SocketSide : public ReceiveSide
{
public:
    explicit SocketSide(Socket socket) : m_socket(std::move(socket)) {}

    platform::UdpSocket::WaitResult WaitReadable(std::uint32_t milliseconds) override
    {
        return m_socket.WaitReadable(milliseconds);
    }
    std::optional<std::size_t>
    ReceiveMany(std::span<platform::UdpSocket::ReceiveSlot> slots) override
    {
        return m_socket.ReceiveMany(slots);
    }
    int ReceiveBufferSize() const override { return m_socket.ReceiveBufferSize(); }
    platform::UdpSocket::ErrorKind LastErrorKind() const override
    {
        return m_socket.LastErrorKind();
    }
    const std::string& LastErrorText() const override { return m_socket.LastErrorText(); }

protected:
    Socket m_socket;
};

class OneInterfaceSide final : public SocketSide<platform::UdpSocket>
{
public:
    OneInterfaceSide(platform::UdpSocket socket, const SideMember& member)
        : SocketSide(std::move(socket)), m_member(member)
    {}

    // The span covers the one stored member, so it is valid only while this side exists.
    std::span<const SideMember> Members() const override { return {&m_member, 1}; }
    bool SendFrom(const SideMember& member, std::span<const std::uint8_t> bytes) override
    {
        // The source port is not passed: OpenOneInterface has already bound this socket to kPort.
        return m_socket.SendFrom(bytes, member.address, kBroadcast, kPort, member.index);
    }
    bool SendRouted(std::uint32_t destination, std::span<const std::uint8_t> bytes) override
    {
        return m_socket.SendTo(bytes, destination, kPort);
    }

private:
    SideMember m_member;
};

class EveryInterfaceSide final : public SocketSide<platform::AllInterfacesSocket>
{
public:
    EveryInterfaceSide(platform::AllInterfacesSocket socket, std::span<const SideMember> members)
        : SocketSide(std::move(socket)), m_members(members.begin(), members.end())
    {}

    std::span<const SideMember> Members() const override { return m_members; }
    bool SendFrom(const SideMember& member, std::span<const std::uint8_t> bytes) override
    {
        return m_socket.SendFrom(bytes, member, kBroadcast, kPort);
    }
    bool SendRouted(std::uint32_t destination, std::span<const std::uint8_t> bytes) override
    {
        return m_socket.SendRouted(bytes, destination, kPort);
    }

private:
    // A copy, so the caller's span need not outlive the call that opened the side.
    std::vector<SideMember> m_members;
};

} // namespace

const SideMember* ReceiveSide::MemberFor(std::uint32_t address) const
{
    // A linear scan in which the first match wins. The pointer leads into the side's own member
    // storage and must not outlive the side.
    for (const SideMember& member : Members()) {
        if (member.address == address) {
            return &member;
        }
    }
    return nullptr;
}

OpenedSide OpenOneInterface(const SideMember& member, platform::UdpSocket::InterfaceBinding binding,
                            int receiveBuffer)
{
    platform::UdpSocket socket;
    // The order matters: address reuse has to be set before the bind to affect it. The chain stops
    // at the first refusal, so the error read below belongs to that step.
    const bool ready = socket.Open() && socket.SetReuseAddress(true) &&
                       socket.BindToInterface(member.address, member.index, kPort, binding);
    if (!ready) {
        return {nullptr, socket.LastErrorKind(), socket.LastErrorText()};
    }
    // Neither result is checked here, so a smaller buffer than asked for does not stop the search;
    // ReceiveBufferSize tells what was granted. Broadcasting must be enabled because SendFrom goes
    // to the limited broadcast address, which sockets refuse by default.
    socket.SetReceiveBufferSize(receiveBuffer);
    socket.SetBroadcast(true);
    return {std::make_unique<OneInterfaceSide>(std::move(socket), member), {}, {}};
}

OpenedSide OpenEveryInterface(std::span<const SideMember> members, int receiveBuffer)
{
    platform::AllInterfacesSocket socket;
    if (!socket.Open(members, kPort, receiveBuffer)) {
        return {nullptr, socket.LastErrorKind(), socket.LastErrorText()};
    }
    return {std::make_unique<EveryInterfaceSide>(std::move(socket), members), {}, {}};
}

} // namespace ostrell
