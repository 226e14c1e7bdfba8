#include "discovery/udp_manager.h"

#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"

#include <cstring>
#include <string>
#include <system_error>

namespace ostrell {

UDPManager::UDPManager() = default;

UDPManager::~UDPManager()
{
    StopRecvThread();
    m_sendSocket.Close();
    m_recvSocket.Close();
}

void UDPManager::SetLocalAddress(const char* text)
{
    if (text != nullptr && text[0] != '\0') {
        if (std::strncmp(text, m_localAddressText, sizeof m_localAddressText) != 0) {
            std::memset(m_localAddressText, 0, sizeof m_localAddressText);
            std::strncpy(m_localAddressText, text, sizeof m_localAddressText - 1);
            m_localAddress = platform::ParseIpv4Text(text).value_or(platform::kInvalidIpv4);
        }
    } else {
        // The remembered text stays as it is.
        const std::string first = platform::FirstHostIpv4Address();
        m_localAddress = platform::ParseIpv4Text(first).value_or(platform::kInvalidIpv4);
    }
    m_destinationAddress = kBroadcast;
    m_destinationPort = kPort;
    m_localPort = kPort;
}

// Linux does not hand broadcasts to a socket bound to a unicast address, and
// devices may answer either way; so the receive socket takes the wildcard
// address restricted to the interface that holds the local address. It also
// carries the search request (with its source pinned to the local address):
// a second socket bound to local address:16258 would, as the more specific
// binding, take every unicast reply that arrives while it is open, and
// devices answer within milliseconds.
bool UDPManager::OpenRecvSocket()
{
    m_recvSocket.Close();
    const unsigned index = platform::InterfaceIndexForAddress(platform::Ipv4Text(m_localAddress));
    const bool ready =
        m_recvSocket.Open() && m_recvSocket.SetReuseAddress(true) &&
        m_recvSocket.BindToInterface(m_localAddress, index, m_localPort, m_interfaceBinding);
    if (!ready) {
        NoteFailureOf(m_recvSocket);
        m_recvSocket.Close();
        return false;
    }
    m_recvSocket.SetReceiveBufferSize(m_recvBufferRequest);
    m_recvSocket.SetBroadcast(true);
    m_recvBufferSize.store(m_recvSocket.ReceiveBufferSize());
    m_recvSocketAddress = m_localAddress;
    m_recvInterfaceIndex = index;
    return true;
}

bool UDPManager::OpenAllInterfaces(std::span<const platform::AllInterfacesSocket::Member> members)
{
    m_recvSocket.Close();
    if (!m_allSocket.Open(members, m_localPort, m_recvBufferRequest)) {
        m_lastErrorKind = m_allSocket.LastErrorKind();
        m_lastErrorText = m_allSocket.LastErrorText();
        return false;
    }
    m_allMembers.assign(members.begin(), members.end());
    m_recvBufferSize.store(m_allSocket.ReceiveBufferSize());
    return true;
}

void UDPManager::CloseRecvSocket()
{
    m_recvSocket.Close();
    m_allSocket.Close();
    m_allMembers.clear();
}

bool UDPManager::SendDatagramFrom(const platform::AllInterfacesSocket::Member& member,
                                  std::span<const std::uint8_t> bytes)
{
    if (m_allSocket.SendFrom(bytes, member, m_destinationAddress, m_destinationPort)) {
        return true;
    }
    m_lastErrorKind = m_allSocket.LastErrorKind();
    m_lastErrorText = m_allSocket.LastErrorText();
    return false;
}

bool UDPManager::OpenSendSocket()
{
    m_sendSocket.Close();
    if (!m_sendSocket.Open() || !m_sendSocket.SetReuseAddress(true) ||
        !m_sendSocket.Bind(m_localAddress, m_localPort)) {
        NoteFailureOf(m_sendSocket);
        m_sendSocket.Close();
        return false;
    }
    m_sendSocket.SetBroadcast(true);
    return true;
}

void UDPManager::CloseSendSocket()
{
    m_sendSocket.Close();
}

bool UDPManager::SendDatagram(std::span<const std::uint8_t> bytes)
{
    // While a window on every interface is open, its sockets carry what goes
    // out from one of its addresses, for the reason given above.
    for (const platform::AllInterfacesSocket::Member& member : m_allMembers) {
        if (member.address == m_localAddress) {
            return SendDatagramFrom(member, bytes);
        }
    }
    if (m_recvSocket.IsOpen() && m_recvSocketAddress == m_localAddress) {
        if (m_recvSocket.SendFrom(bytes, m_localAddress, m_destinationAddress, m_destinationPort,
                                  m_recvInterfaceIndex)) {
            return true;
        }
        NoteFailureOf(m_recvSocket);
        return false;
    }
    if (!m_sendSocket.IsOpen()) {
        m_lastErrorKind = platform::UdpSocket::ErrorKind::Other;
        m_lastErrorText = "no socket is open";
        return false;
    }
    if (m_sendSocket.SendTo(bytes, m_destinationAddress, m_destinationPort)) {
        return true;
    }
    NoteFailureOf(m_sendSocket);
    return false;
}

UDPManager::DatagramWait
UDPManager::WaitDatagrams(std::span<platform::UdpSocket::ReceiveSlot> slots, std::size_t& count,
                          std::uint32_t waitMs)
{
    count = 0;
    const bool everywhere = m_allSocket.IsOpen();
    switch (everywhere ? m_allSocket.WaitReadable(waitMs) : m_recvSocket.WaitReadable(waitMs)) {
    case platform::UdpSocket::WaitResult::TimedOut:
        return DatagramWait::TimedOut;
    case platform::UdpSocket::WaitResult::Failed:
        return DatagramWait::Ended;
    case platform::UdpSocket::WaitResult::Readable:
        break;
    }
    const std::optional<std::size_t> read =
        everywhere ? m_allSocket.ReceiveMany(slots) : m_recvSocket.ReceiveMany(slots);
    if (!read) {
        const platform::UdpSocket::ErrorKind kind =
            everywhere ? m_allSocket.LastErrorKind() : m_recvSocket.LastErrorKind();
        return kind == platform::UdpSocket::ErrorKind::Interrupted ? DatagramWait::Dropped
                                                                   : DatagramWait::Ended;
    }
    count = *read;
    return DatagramWait::Received;
}

bool UDPManager::StartRecvThread()
{
    if (!m_recvSocket.IsOpen() && !m_allSocket.IsOpen()) {
        return false;
    }
    StopRecvThread();
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& failure) {
        m_lastErrorKind = platform::UdpSocket::ErrorKind::Other;
        m_lastErrorText = failure.code().message();
        return false;
    }
    return true;
}

void UDPManager::NoteFailureOf(const platform::UdpSocket& socket)
{
    m_lastErrorKind = socket.LastErrorKind();
    m_lastErrorText = socket.LastErrorText();
}

void UDPManager::StopRecvThread()
{
    m_running.store(false);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace ostrell
