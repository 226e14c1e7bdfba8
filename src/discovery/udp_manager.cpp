/*
 * Opens a receive side on one interface or on many, and sends datagrams through it or through a
 * temporary socket. The local address has to be set before OpenRecvSocket, which finds the
 * interface from it, while SendStep takes its source as an argument. Failed opens and sends end in
 * NoteFailure, which keeps the latest failure until another replaces it.
 */
#include "discovery/udp_manager.h"

#include "discovery/protocol.h"
#include "platform/clock.h"
#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"

namespace ostrell {

void UDPManager::SetLocalAddress(std::string_view text)
{
    if (text.empty()) {
        const std::string first = platform::FirstHostIpv4Address();
        m_localAddress = platform::ParseIpv4Text(first).value_or(platform::kInvalidIpv4);
    } else if (text != m_localAddressText) {
        // Stored before parsing, so a text that does not parse is remembered too, with
        // kInvalidIpv4 as its address.
        m_localAddressText = text;
        m_localAddress = platform::ParseIpv4Text(text).value_or(platform::kInvalidIpv4);
    }
}

bool UDPManager::TakeSide(OpenedSide opened)
{
    if (!opened.side) {
        NoteFailure(opened.errorKind, std::move(opened.errorText));
        return false;
    }
    // On failure m_recvSide stays null, because both callers reset it before opening.
    m_recvSide = std::move(opened.side);
    m_recvBufferSize.store(m_recvSide->ReceiveBufferSize());
    return true;
}

bool UDPManager::OpenRecvSocket()
{
    // Closed before the new open, so a failure leaves no old side for SendStep to pick up.
    m_recvSide.reset();
    const unsigned index = platform::InterfaceIndexForAddress(platform::Ipv4Text(m_localAddress));
    return TakeSide(
        OpenOneInterface({m_localAddress, index}, m_interfaceBinding, m_recvBufferRequest));
}

bool UDPManager::OpenAllInterfaces(std::span<const SideMember> members)
{
    m_recvSide.reset();
    return TakeSide(OpenEveryInterface(members, m_recvBufferRequest));
}

UDPManager::SendResult UDPManager::SendStep(std::uint32_t source,
                                            std::span<const std::uint8_t> bytes)
{
    if (m_recvSide) {
        if (const SideMember* member = m_recvSide->MemberFor(source)) {
            const bool sent = m_recvSide->SendFrom(*member, bytes);
            if (!sent) {
                NoteFailure(m_recvSide->LastErrorKind(), m_recvSide->LastErrorText());
            }
            platform::SleepMs(kSendPauseMs);
            return sent ? SendResult::Sent : SendResult::Refused;
        }
    }
    platform::UdpSocket socket;
    // Address reuse takes effect only if set before the bind. A failure here returns without the
    // pause, since nothing was sent.
    if (!socket.Open() || !socket.SetReuseAddress(true) || !socket.Bind(source, kPort)) {
        NoteFailure(socket.LastErrorKind(), socket.LastErrorText());
        return SendResult::SocketFailed;
    }
    // Without broadcast permission the system refuses a datagram to 255.255.255.255.
    socket.SetBroadcast(true);
    const bool sent = socket.SendTo(bytes, kBroadcast, kPort);
    if (!sent) {
        NoteFailure(socket.LastErrorKind(), socket.LastErrorText());
    }
    platform::SleepMs(kSendPauseMs);
    return sent ? SendResult::Sent : SendResult::Refused;
}

void UDPManager::NoteFailure(platform::UdpSocket::ErrorKind kind, std::string text)
{
    m_lastErrorKind = kind;
    m_lastErrorText = std::move(text);
}

} // namespace ostrell
