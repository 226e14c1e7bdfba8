/*
 * Keeps the handle's ownership in one place: a move hands the handle over and leaves the source
 * closed, and destruction and move assignment both release through Close(). Failing calls end in
 * Fail(), which stores the system's last error as a kind and a text in the object.
 */
#include "platform/udp_socket.h"

#include "platform/udp_socket_system.h"

#include <utility>

namespace ostrell::platform {

sockaddr_in SocketAddress(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)),
      m_filterIndex(std::exchange(other.m_filterIndex, 0)), m_lastErrorKind(other.m_lastErrorKind),
      m_lastErrorText(std::move(other.m_lastErrorText))
{}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept
{
    if (this != &other) {
        // Releases the handle held so far, which the exchange below would otherwise overwrite and
        // leak.
        Close();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_filterIndex = std::exchange(other.m_filterIndex, 0);
        m_lastErrorKind = other.m_lastErrorKind;
        m_lastErrorText = std::move(other.m_lastErrorText);
    }
    return *this;
}

UdpSocket::~UdpSocket()
{
    Close();
}

void UdpSocket::Close()
{
    if (IsOpen()) {
        CloseSocketHandle(m_handle);
        m_handle = kNoHandle;
    }
    m_filterIndex = 0;
}

bool UdpSocket::Fail()
{
    // Read first, before another call can overwrite the thread's error value.
    const int error = LastSocketError();
    m_lastErrorKind = ErrorKindOf(error);
    m_lastErrorText = SocketErrorText(error);
    return false;
}

} // namespace ostrell::platform
