/*
 * Opens one UDP socket in the constructor and uses it for both sending and receiving until the
 * destructor closes it. The descriptor is stored only after all options and the bind have
 * succeeded, so a failed setup leaves it at -1 and nothing to close. Broadcast sends a single
 * datagram and Collect then gathers what comes in; datagrams that arrive between the two calls
 * wait in the socket's receive buffer.
 */
#include "raw_udp_client.h"

#include "discovery/protocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell {
namespace {

std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace

RawUdpClient::RawUdpClient(const std::string& interfaceName)
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return;
    }
    const int on = 1;
    // Enough room for a burst of hundreds of replies arriving at once.
    const int receiveBuffer = 8 * 1024 * 1024;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kPort);
    // The chain stops at the first failure, so one close covers them all. SO_BROADCAST must be on
    // or sendto to the broadcast address is denied, and IP_PKTINFO makes recvmsg deliver the
    // destination address. SO_RCVBUFFORCE goes past the system's buffer limit but needs
    // CAP_NET_ADMIN; without it the client stays invalid.
    if (::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(descriptor, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBuffer,
                     sizeof receiveBuffer) != 0 ||
        ::setsockopt(descriptor, SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                     static_cast<socklen_t>(interfaceName.size())) != 0 ||
        ::bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(descriptor);
        return;
    }
    m_descriptor = descriptor;
}

RawUdpClient::~RawUdpClient()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

bool RawUdpClient::Broadcast(std::span<const std::uint8_t> datagram)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(kPort);
    target.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    return ::sendto(m_descriptor, datagram.data(), datagram.size(), 0,
                    reinterpret_cast<const sockaddr*>(&target),
                    sizeof target) == static_cast<ssize_t>(datagram.size());
}

std::vector<ClientDatagram> RawUdpClient::Collect(std::chrono::milliseconds window)
{
    std::vector<ClientDatagram> received;
    const auto deadline = std::chrono::steady_clock::now() + window;
    for (;;) {
        // Recomputed each round, so a steady stream of datagrams cannot stretch the window. The
        // cast truncates: with 0.9 ms left the count is 0 and collecting ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd waiting{m_descriptor, POLLIN, 0};
        // Zero (time is up) and -1 (an error or a signal) both end the wait; what was gathered so
        // far is still returned.
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        ClientDatagram datagram;
        // Larger than the biggest UDP payload over IPv4, 65507 bytes, so no datagram is cut; the
        // resize after recvmsg trims it to the true length.
        datagram.bytes.resize(65536);
        sockaddr_in from{};
        iovec buffer{datagram.bytes.data(), datagram.bytes.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &buffer;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(m_descriptor, &message, 0);
        // Size 0 is an empty datagram, not an end of stream, and is kept like the others.
        if (size < 0) {
            break;
        }
        datagram.arrival = std::chrono::steady_clock::now();
        datagram.bytes.resize(static_cast<std::size_t>(size));
        datagram.source = Dotted(from.sin_addr);
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                const auto* info = reinterpret_cast<const in_pktinfo*>(CMSG_DATA(header));
                datagram.destination = Dotted(info->ipi_addr);
            }
        }
        received.push_back(std::move(datagram));
    }
    return received;
}

} // namespace ostrell
