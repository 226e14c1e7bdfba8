#include "platform/network_interfaces.h"
#include "platform/udp_socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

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

bool SetIntOption(int descriptor, int level, int name, int value)
{
    return setsockopt(descriptor, level, name, &value, sizeof value) == 0;
}

int Descriptor(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

} // namespace

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle))
{}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
}

UdpSocket::~UdpSocket()
{
    Close();
}

bool UdpSocket::Open()
{
    Close();
    const int descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    handle_ = descriptor >= 0 ? descriptor : kNoHandle;
    return IsOpen();
}

void UdpSocket::Close()
{
    if (IsOpen()) {
        close(Descriptor(handle_));
        handle_ = kNoHandle;
    }
}

bool UdpSocket::SetReuseAddress(bool on)
{
    return SetIntOption(Descriptor(handle_), SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

bool UdpSocket::SetBroadcast(bool on)
{
    return SetIntOption(Descriptor(handle_), SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

bool UdpSocket::SetReceiveBufferSize(int bytes)
{
    // SO_RCVBUFFORCE passes net.core.rmem_max for a privileged process; an
    // ordinary user gets what SO_RCVBUF allows.
    if (SetIntOption(Descriptor(handle_), SOL_SOCKET, SO_RCVBUFFORCE, bytes)) {
        return true;
    }
    return SetIntOption(Descriptor(handle_), SOL_SOCKET, SO_RCVBUF, bytes);
}

int UdpSocket::ReceiveBufferSize() const
{
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(Descriptor(handle_), SOL_SOCKET, SO_RCVBUF, &value, &length) != 0) {
        return 0;
    }
    return value;
}

bool UdpSocket::Bind(std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in local = SocketAddress(address, port);
    return bind(Descriptor(handle_), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool UdpSocket::BindToInterfaceOf(std::uint32_t interfaceAddress, std::uint16_t port)
{
    in_addr address{};
    address.s_addr = htonl(interfaceAddress);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    const std::string device = InterfaceNameForAddress(text);
    if (device.empty()) {
        return false;
    }
    if (setsockopt(Descriptor(handle_), SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                   static_cast<socklen_t>(device.size())) != 0) {
        return false;
    }
    return Bind(INADDR_ANY, port);
}

bool UdpSocket::SendTo(std::span<const std::uint8_t> bytes, std::uint32_t destination,
                       std::uint16_t port)
{
    const sockaddr_in to = SocketAddress(destination, port);
    return sendto(Descriptor(handle_), bytes.data(), bytes.size(), 0,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0;
}

bool UdpSocket::SendFrom(std::span<const std::uint8_t> bytes, std::uint32_t source,
                         std::uint32_t destination, std::uint16_t port)
{
    sockaddr_in to = SocketAddress(destination, port);
    iovec data{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_spec_dst.s_addr = htonl(source);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return sendmsg(Descriptor(handle_), &message, 0) >= 0;
}

UdpSocket::WaitResult UdpSocket::WaitReadable(std::uint32_t milliseconds)
{
    pollfd entry{Descriptor(handle_), POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(milliseconds));
    if (ready > 0) {
        return (entry.revents & POLLIN) != 0 ? WaitResult::Readable : WaitResult::Failed;
    }
    if (ready == 0 || errno == EINTR) {
        return WaitResult::TimedOut;
    }
    return WaitResult::Failed;
}

std::optional<UdpSocket::Received> UdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer)
{
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // MSG_TRUNC makes the call report the datagram's real size.
    const ssize_t size = recvfrom(Descriptor(handle_), buffer.data(), buffer.size(), MSG_TRUNC,
                                  reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (size < 0) {
        return std::nullopt;
    }
    Received received;
    received.size = static_cast<std::size_t>(size);
    received.truncated = received.size > buffer.size();
    received.sender = ntohl(from.sin_addr.s_addr);
    return received;
}

std::optional<std::size_t> UdpSocket::ReceiveMany(std::span<ReceiveSlot> slots)
{
    // Stack room for one batch; a longer span is read in several calls.
    constexpr std::size_t kBatch = 64;
    std::size_t count = 0;
    while (count < slots.size()) {
        const std::size_t batch = std::min(kBatch, slots.size() - count);
        std::array<mmsghdr, kBatch> messages{};
        std::array<iovec, kBatch> vectors{};
        std::array<sockaddr_in, kBatch> senders{};
        for (std::size_t i = 0; i < batch; ++i) {
            const std::span<std::uint8_t> buffer = slots[count + i].buffer;
            vectors[i] = {buffer.data(), buffer.size()};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof senders[i];
        }
        // MSG_TRUNC: each length is the datagram's real size.
        const int read = recvmmsg(Descriptor(handle_), messages.data(),
                                  static_cast<unsigned>(batch), MSG_DONTWAIT | MSG_TRUNC, nullptr);
        if (read < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            if (count == 0) {
                return std::nullopt;
            }
            break;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(read); ++i) {
            Received& received = slots[count + i].received;
            received.size = messages[i].msg_len;
            received.truncated = received.size > slots[count + i].buffer.size();
            received.sender = ntohl(senders[i].sin_addr.s_addr);
        }
        count += static_cast<std::size_t>(read);
        if (static_cast<std::size_t>(read) < batch) {
            break;
        }
    }
    return count;
}

std::string UdpSocket::LastErrorText()
{
    return std::strerror(errno);
}

} // namespace ostrell::platform
