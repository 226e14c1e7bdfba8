#include "platform/udp_socket.h"
#include "platform/winsock_session.h"

#include <utility>
#include <winsock2.h>
// After winsock2.h, which it needs.
#include <mswsock.h>
#include <ws2tcpip.h>

namespace ostrell::platform {

namespace {

sockaddr_in SocketAddress(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

SOCKET Native(std::intptr_t handle)
{
    return static_cast<SOCKET>(handle);
}

bool SetIntOption(std::intptr_t handle, int level, int name, int value)
{
    return setsockopt(Native(handle), level, name, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0;
}

UdpSocket::ErrorKind KindOf(int error)
{
    switch (error) {
    case WSAEADDRINUSE:
        return UdpSocket::ErrorKind::AddressInUse;
    case WSAEADDRNOTAVAIL:
        return UdpSocket::ErrorKind::NoInterface;
    case WSAEINTR:
    case WSAEWOULDBLOCK:
    case WSAENOBUFS:
    case WSAECONNRESET:
        return UdpSocket::ErrorKind::Interrupted;
    default:
        return UdpSocket::ErrorKind::Other;
    }
}

} // namespace

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)),
      m_filterIndex(std::exchange(other.m_filterIndex, 0)), m_lastErrorKind(other.m_lastErrorKind),
      m_lastErrorText(std::move(other.m_lastErrorText))
{}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_filterIndex = std::exchange(other.m_filterIndex, 0);
        m_lastErrorKind = other.m_lastErrorKind;
        m_lastErrorText = std::move(other.m_lastErrorText);
    }
    return *this;
}

bool UdpSocket::Fail()
{
    const int error = WSAGetLastError();
    m_lastErrorKind = KindOf(error);
    m_lastErrorText = WindowsErrorText(static_cast<unsigned long>(error));
    return false;
}

UdpSocket::~UdpSocket()
{
    Close();
}

bool UdpSocket::Open()
{
    Close();
    if (!WinsockReady()) {
        m_lastErrorKind = ErrorKind::Other;
        m_lastErrorText = "Winsock could not start";
        return false;
    }
    // Not inherited by child processes, like SOCK_CLOEXEC elsewhere.
    const SOCKET socket =
        WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    m_handle = socket == INVALID_SOCKET ? kNoHandle : static_cast<std::intptr_t>(socket);
    if (IsOpen()) {
        // Windows ends the next read with WSAECONNRESET when an earlier
        // datagram drew an ICMP "port unreachable"; for a receiver of
        // broadcast replies that is no error at all.
        BOOL report = FALSE;
        DWORD returned = 0;
        WSAIoctl(socket, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr,
                 nullptr);
    }
    return IsOpen() || Fail();
}

void UdpSocket::Close()
{
    if (IsOpen()) {
        closesocket(Native(m_handle));
        m_handle = kNoHandle;
    }
}

bool UdpSocket::SetReuseAddress(bool on)
{
    // The engine's receive and send sockets share local address:16258, which
    // on Windows takes SO_REUSEADDR on both. A socket that shares nothing
    // takes SO_EXCLUSIVEADDRUSE instead, so that no other program can bind
    // the same port over it and read its datagrams.
    if (on) {
        return SetIntOption(m_handle, SOL_SOCKET, SO_REUSEADDR, 1) || Fail();
    }
    return SetIntOption(m_handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1) || Fail();
}

bool UdpSocket::SetBroadcast(bool on)
{
    return SetIntOption(m_handle, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0) || Fail();
}

bool UdpSocket::SetReceiveBufferSize(int bytes)
{
    // Windows grants what is asked, without a system-wide cap.
    return SetIntOption(m_handle, SOL_SOCKET, SO_RCVBUF, bytes) || Fail();
}

int UdpSocket::ReceiveBufferSize() const
{
    int value = 0;
    int length = sizeof value;
    if (getsockopt(Native(m_handle), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&value),
                   &length) != 0) {
        return 0;
    }
    return value;
}

bool UdpSocket::Bind(std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in local = SocketAddress(address, port);
    return bind(Native(m_handle), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 ||
           Fail();
}

bool UdpSocket::BindToInterface(std::uint32_t interfaceAddress, unsigned /*index*/,
                                std::uint16_t port, InterfaceBinding /*binding*/)
{
    // A Windows socket bound to an interface address receives that
    // interface's broadcasts as well as its unicast datagrams.
    return Bind(interfaceAddress, port);
}

bool UdpSocket::BindAnyInterface(std::uint16_t port)
{
    // Windows hands a wildcard socket the broadcasts of one interface only;
    // AllInterfacesSocket binds one socket per address there instead.
    return Bind(INADDR_ANY, port);
}

bool UdpSocket::SendTo(std::span<const std::uint8_t> bytes, std::uint32_t destination,
                       std::uint16_t port)
{
    const sockaddr_in to = SocketAddress(destination, port);
    return sendto(Native(m_handle), reinterpret_cast<const char*>(bytes.data()),
                  static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) != SOCKET_ERROR ||
           Fail();
}

bool UdpSocket::SendFrom(std::span<const std::uint8_t> bytes, std::uint32_t /*source*/,
                         std::uint32_t destination, std::uint16_t port, unsigned /*interfaceIndex*/)
{
    // BindToInterface bound the socket to the source address itself.
    return SendTo(bytes, destination, port);
}

UdpSocket::WaitResult UdpSocket::WaitReadable(std::uint32_t milliseconds)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Native(m_handle), &readable);
    timeval timeout{};
    timeout.tv_sec = static_cast<long>(milliseconds / 1000);
    timeout.tv_usec = static_cast<long>(milliseconds % 1000) * 1000;
    // The first argument is ignored on Windows.
    const int ready = select(0, &readable, nullptr, nullptr, &timeout);
    if (ready > 0) {
        return WaitResult::Readable;
    }
    if (ready == 0) {
        return WaitResult::TimedOut;
    }
    Fail();
    return WaitResult::Failed;
}

UdpSocket::WaitResult UdpSocket::WaitAnyReadable(std::span<UdpSocket* const> sockets,
                                                 std::uint32_t milliseconds)
{
    fd_set readable;
    FD_ZERO(&readable);
    for (UdpSocket* socket : sockets) {
        if (socket->IsOpen()) {
            // FD_SET keeps at most FD_SETSIZE (64) sockets.
            FD_SET(Native(socket->m_handle), &readable);
        }
    }
    timeval timeout{};
    timeout.tv_sec = static_cast<long>(milliseconds / 1000);
    timeout.tv_usec = static_cast<long>(milliseconds % 1000) * 1000;
    const int ready = select(0, &readable, nullptr, nullptr, &timeout);
    if (ready > 0) {
        return WaitResult::Readable;
    }
    return ready == 0 ? WaitResult::TimedOut : WaitResult::Failed;
}

std::optional<UdpSocket::Received> UdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer)
{
    sockaddr_in from{};
    int fromLength = sizeof from;
    const int size = recvfrom(Native(m_handle), reinterpret_cast<char*>(buffer.data()),
                              static_cast<int>(buffer.size()), 0,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
    Received received;
    if (size == SOCKET_ERROR) {
        // Windows keeps the start of an oversized datagram, drops the rest and
        // does not tell its size: report it as one byte more than the buffer.
        if (WSAGetLastError() != WSAEMSGSIZE) {
            Fail();
            return std::nullopt;
        }
        received.size = buffer.size() + 1;
        received.truncated = true;
    } else {
        received.size = static_cast<std::size_t>(size);
    }
    received.sender = ntohl(from.sin_addr.s_addr);
    return received;
}

std::optional<std::size_t> UdpSocket::ReceiveMany(std::span<ReceiveSlot> slots)
{
    // Winsock has no batch read: one datagram at a time while any is queued.
    std::size_t count = 0;
    while (count < slots.size() && WaitReadable(0) == WaitResult::Readable) {
        const std::optional<Received> received = ReceiveFrom(slots[count].buffer);
        if (!received) {
            if (count == 0) {
                return std::nullopt;
            }
            break;
        }
        slots[count].received = *received;
        ++count;
    }
    return count;
}

} // namespace ostrell::platform
