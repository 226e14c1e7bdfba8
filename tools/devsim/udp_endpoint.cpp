#include "udp_endpoint.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell::devsim {
namespace {

// Larger than any UDP payload, so nothing is ever cut.
constexpr std::size_t kReceiveBufferSize = 65536;

sockaddr_in ToSockaddr(const UdpAddress& address)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address.address);
    result.sin_port = htons(address.port);
    return result;
}

// The kernel stamps each datagram on the real-time clock (SO_TIMESTAMPNS);
// carried over to the steady clock by how long ago that was. Now, when the
// stamp cannot be read.
std::chrono::steady_clock::time_point ArrivalTime(int descriptor)
{
    const auto now = std::chrono::steady_clock::now();
    timespec stamp{};
    if (::ioctl(descriptor, SIOCGSTAMPNS, &stamp) != 0) {
        return now;
    }
    const auto stamped = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
    const auto ago = std::chrono::system_clock::now() - stamped;
    return ago > std::chrono::system_clock::duration::zero()
               ? now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(ago)
               : now;
}

} // namespace

std::string UdpAddress::Text() const
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFFu) + "." +
           std::to_string((address >> 8) & 0xFFu) + "." + std::to_string(address & 0xFFu) + ":" +
           std::to_string(port);
}

std::optional<UdpEndpoint> UdpEndpoint::Open(std::uint16_t port, std::string& error)
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return std::nullopt;
    }
    UdpEndpoint endpoint(descriptor);
    const int on = 1;
    // Replies of a large fleet leave in a burst; a big send buffer keeps them
    // from being dropped locally.
    const int sendBuffer = 4 * 1024 * 1024;
    if (::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(descriptor, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
        error = std::string("setsockopt: ") + std::strerror(errno);
        return std::nullopt;
    }
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    const sockaddr_in local = ToSockaddr(UdpAddress{INADDR_ANY, port});
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = "bind 0.0.0.0:" + std::to_string(port) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return endpoint;
}

UdpEndpoint::UdpEndpoint(UdpEndpoint&& other) noexcept : m_descriptor(other.m_descriptor)
{
    other.m_descriptor = -1;
}

UdpEndpoint& UdpEndpoint::operator=(UdpEndpoint&& other) noexcept
{
    if (this != &other) {
        Close();
        m_descriptor = other.m_descriptor;
        other.m_descriptor = -1;
    }
    return *this;
}

UdpEndpoint::~UdpEndpoint()
{
    Close();
}

void UdpEndpoint::Close()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

std::optional<ReceivedDatagram> UdpEndpoint::Receive(std::chrono::milliseconds timeout,
                                                     bool& failed)
{
    failed = false;
    pollfd waiting{m_descriptor, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    if (ready < 0) {
        failed = errno != EINTR;
        return std::nullopt;
    }
    if (ready == 0) {
        return std::nullopt;
    }
    ReceivedDatagram datagram;
    datagram.bytes.resize(kReceiveBufferSize);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t size = ::recvfrom(m_descriptor, datagram.bytes.data(), datagram.bytes.size(), 0,
                                    reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (size < 0) {
        failed = errno != EINTR && errno != EAGAIN;
        return std::nullopt;
    }
    datagram.bytes.resize(static_cast<std::size_t>(size));
    datagram.from = UdpAddress{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    datagram.arrived = ArrivalTime(m_descriptor);
    return datagram;
}

bool UdpEndpoint::SendTo(std::span<const std::uint8_t> bytes, const UdpAddress& to)
{
    const sockaddr_in target = ToSockaddr(to);
    return ::sendto(m_descriptor, bytes.data(), bytes.size(), 0,
                    reinterpret_cast<const sockaddr*>(&target),
                    sizeof target) == static_cast<ssize_t>(bytes.size());
}

} // namespace ostrell::devsim
