/*
 * Implements the socket over POSIX calls and Linux extensions. A socket is opened, given its
 * options and bound, then used to wait, send and read. Binding decides whether the kernel or
 * m_filterIndex restricts the interface, and both read paths hand that index to NoteArrival.
 * IP_PKTINFO control blocks carry the pinned source on sending and the arrival on reading. Fail()
 * reads errno, so nothing that may change errno can stand between a failing call and it.
 */
#include "platform/udp_socket_system.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// Linux 5.0 and later; older headers lack the name.
#ifndef SO_BINDTOIFINDEX
#define SO_BINDTOIFINDEX 62
#endif

namespace ostrell::platform {

namespace {

bool SetIntOption(int descriptor, int level, int name, int value)
{
    return setsockopt(descriptor, level, name, &value, sizeof value) == 0;
}

int Descriptor(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// Where the kernel refuses a device binding for lack of privilege (or does
// not know the option), the socket's own filter takes over.
bool RefusedForLackOfRights(int error)
{
    return error == EPERM || error == EACCES || error == ENOPROTOOPT;
}

// A message of one buffer, a peer address and a control block: the shape of
// every send and receive here.
msghdr OneBufferMessage(iovec& data, sockaddr_in& peer, std::span<char> control)
{
    // The message only points at the buffer vector, peer and control block, so all three must
    // outlive the system call that uses it. A receive overwrites the name and control lengths, so
    // each read needs a freshly built message.
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof peer;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    return message;
}

// The arrival the IP_PKTINFO of `message` tells, into `received`; and while
// the socket filters by itself (`filterIndex` not 0), whether the datagram
// arrived on another interface (or cannot be placed).
void NoteArrival(msghdr& message, unsigned filterIndex, UdpSocket::Received& received)
{
    // Stays false when the message carries no IP_PKTINFO; a filtering socket then has no proof of
    // the interface and treats the datagram as foreign.
    bool placed = false;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            // Copied rather than cast, because the control data need not be aligned for
            // in_pktinfo.
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            received.arrivalIndex = static_cast<unsigned>(info.ipi_ifindex);
            received.arrivalAddress = ntohl(info.ipi_spec_dst.s_addr);
            placed = true;
            break;
        }
    }
    // With filter 3, arrival index 3 gives false, while index 5 or no index gives true. With
    // filter 0 the result is false whatever the index.
    received.otherInterface = filterIndex != 0 && (!placed || received.arrivalIndex != filterIndex);
}

} // namespace

int LastSocketError()
{
    return errno;
}

UdpSocket::ErrorKind ErrorKindOf(int error)
{
    switch (error) {
    case EADDRINUSE:
        return UdpSocket::ErrorKind::AddressInUse;
    case ENODEV:
    case ENXIO:
    case EADDRNOTAVAIL:
        return UdpSocket::ErrorKind::NoInterface;
    case EINTR:
    case EAGAIN:
    case ENOMEM:
    case ENOBUFS:
    // On a UDP socket this reports an ICMP answer to an earlier datagram, so the socket itself is
    // still usable.
    case ECONNREFUSED:
        return UdpSocket::ErrorKind::Interrupted;
    default:
        return UdpSocket::ErrorKind::Other;
    }
}

std::string SocketErrorText(int error)
{
    return std::strerror(error);
}

void CloseSocketHandle(std::intptr_t handle)
{
    close(Descriptor(handle));
}

bool UdpSocket::Open()
{
    Close();
    const int descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    // Descriptor 0 is valid, hence the test for >= 0; a failure becomes kNoHandle, which IsOpen()
    // tests.
    m_handle = descriptor >= 0 ? descriptor : kNoHandle;
    return IsOpen() || Fail();
}

bool UdpSocket::SetReuseAddress(bool on)
{
    return SetIntOption(Descriptor(m_handle), SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0) || Fail();
}

bool UdpSocket::SetBroadcast(bool on)
{
    return SetIntOption(Descriptor(m_handle), SOL_SOCKET, SO_BROADCAST, on ? 1 : 0) || Fail();
}

bool UdpSocket::SetReceiveBufferSize(int bytes)
{
    // SO_RCVBUFFORCE passes net.core.rmem_max for a privileged process; an
    // ordinary user gets what SO_RCVBUF allows.
    if (SetIntOption(Descriptor(m_handle), SOL_SOCKET, SO_RCVBUFFORCE, bytes)) {
        return true;
    }
    // Tried after any failure of the forced option, and only this attempt's error is recorded.
    // Linux cuts a too large SO_RCVBUF request down without an error, so success does not prove
    // the size.
    return SetIntOption(Descriptor(m_handle), SOL_SOCKET, SO_RCVBUF, bytes) || Fail();
}

int UdpSocket::ReceiveBufferSize() const
{
    int value = 0;
    socklen_t length = sizeof value;
    // Linux doubles the requested size for its own bookkeeping: a fully granted 65536 reads back
    // as 131072. A failed query gives 0 and records no error.
    if (getsockopt(Descriptor(m_handle), SOL_SOCKET, SO_RCVBUF, &value, &length) != 0) {
        return 0;
    }
    return value;
}

bool UdpSocket::Bind(std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in local = SocketAddress(address, port);
    return bind(Descriptor(m_handle), reinterpret_cast<const sockaddr*>(&local), sizeof local) ==
               0 ||
           Fail();
}

bool UdpSocket::BindToInterface(std::uint32_t /*interfaceAddress*/, unsigned index,
                                std::uint16_t port, InterfaceBinding binding)
{
    const int descriptor = Descriptor(m_handle);
    // Index 0 names no interface, and in m_filterIndex it means no filter. Setting errno by hand
    // lets Fail() record this as NoInterface.
    if (index == 0) {
        errno = ENODEV;
        return Fail();
    }
    // The arrival interface of every datagram, for the filter.
    if (!SetIntOption(descriptor, IPPROTO_IP, IP_PKTINFO, 1)) {
        return Fail();
    }
    // Tells whether the kernel does the restricting. It stays false under FilterOnly, or when both
    // device options are refused for lack of rights; other errors end the call instead of falling
    // back to the filter.
    bool bound = false;
    if (binding == InterfaceBinding::DeviceWherePermitted) {
        const int byIndex = static_cast<int>(index);
        if (setsockopt(descriptor, SOL_SOCKET, SO_BINDTOIFINDEX, &byIndex, sizeof byIndex) == 0) {
            bound = true;
        } else if (!RefusedForLackOfRights(errno)) {
            return Fail();
        } else {
            // Kernels before 5.0 know only the device name (a real device
            // name: an address label such as "eth0:1" is refused).
            char name[IF_NAMESIZE] = {};
            if (if_indextoname(index, name) == nullptr) {
                return Fail();
            }
            if (setsockopt(descriptor, SOL_SOCKET, SO_BINDTODEVICE, name,
                           static_cast<socklen_t>(std::strlen(name))) == 0) {
                bound = true;
            } else if (!RefusedForLackOfRights(errno)) {
                return Fail();
            }
        }
    }
    // Comes after the device options, so that no datagram from another interface is queued before
    // the restriction holds. Bind() has already recorded its own error, so a plain false is
    // enough.
    if (!Bind(INADDR_ANY, port)) {
        return false;
    }
    // For index 3 this stores 0 when the kernel restricts the socket, and 3 when the reads must
    // mark foreign datagrams themselves.
    m_filterIndex = bound ? 0 : index;
    return true;
}

bool UdpSocket::BindAnyInterface(std::uint16_t port)
{
    if (!SetIntOption(Descriptor(m_handle), IPPROTO_IP, IP_PKTINFO, 1)) {
        return Fail();
    }
    // With no filter, NoteArrival still fills in the arrival fields but never sets otherInterface.
    m_filterIndex = 0;
    return Bind(INADDR_ANY, port);
}

bool UdpSocket::SendTo(std::span<const std::uint8_t> bytes, std::uint32_t destination,
                       std::uint16_t port)
{
    const sockaddr_in to = SocketAddress(destination, port);
    // A datagram is sent whole or not at all, so any non-negative result is success, including 0
    // for an empty one.
    return sendto(Descriptor(m_handle), bytes.data(), bytes.size(), 0,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0 ||
           Fail();
}

bool UdpSocket::SendFrom(std::span<const std::uint8_t> bytes, std::uint32_t source,
                         std::uint32_t destination, std::uint16_t port, unsigned interfaceIndex)
{
    sockaddr_in to = SocketAddress(destination, port);
    // iovec has no const form; sendmsg only reads through this pointer.
    iovec data{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    // CMSG_SPACE counts the trailing padding the buffer needs, while cmsg_len below takes
    // CMSG_LEN, which leaves it out. The alignment is needed because a cmsghdr is written straight
    // into these bytes.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message = OneBufferMessage(data, to, control);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // Index 0 leaves the outgoing interface to the kernel's routing; ipi_spec_dst sets the source
    // address on a send.
    info.ipi_ifindex = static_cast<int>(interfaceIndex);
    info.ipi_spec_dst.s_addr = htonl(source);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return sendmsg(Descriptor(m_handle), &message, 0) >= 0 || Fail();
}

UdpSocket::WaitResult UdpSocket::WaitReadable(std::uint32_t milliseconds)
{
    pollfd entry{Descriptor(m_handle), POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(milliseconds));
    if (ready > 0) {
        // poll also wakes for error conditions without POLLIN. The call itself succeeded then, so
        // there is no errno to record.
        return (entry.revents & POLLIN) != 0 ? WaitResult::Readable : WaitResult::Failed;
    }
    // A signal ends the wait early but reads as TimedOut, so that result does not prove the whole
    // time has passed.
    if (ready == 0 || errno == EINTR) {
        return WaitResult::TimedOut;
    }
    Fail();
    return WaitResult::Failed;
}

UdpSocket::WaitResult UdpSocket::WaitAnyReadable(std::span<UdpSocket* const> sockets,
                                                 std::uint32_t milliseconds)
{
    std::array<pollfd, 64> entries{};
    const std::size_t count = std::min(sockets.size(), entries.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A closed socket gives descriptor -1, which poll skips, leaving its revents at 0.
        entries[i] = {Descriptor(sockets[i]->m_handle), POLLIN, 0};
    }
    const int ready = poll(entries.data(), count, static_cast<int>(milliseconds));
    if (ready > 0) {
        // One readable socket outweighs errors on others; Failed is returned only when none of the
        // polled sockets has data.
        for (std::size_t i = 0; i < count; ++i) {
            if ((entries[i].revents & POLLIN) != 0) {
                return WaitResult::Readable;
            }
        }
        return WaitResult::Failed;
    }
    // A static call has no object of its own to record an error in, so Fail() is not used.
    return ready == 0 || errno == EINTR ? WaitResult::TimedOut : WaitResult::Failed;
}

std::optional<UdpSocket::Received> UdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer)
{
    sockaddr_in from{};
    iovec data{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message = OneBufferMessage(data, from, control);
    // MSG_TRUNC makes the call report the datagram's real size; MSG_DONTWAIT
    // keeps a datagram the system dropped after the wait from blocking the read.
    const ssize_t size = recvmsg(Descriptor(m_handle), &message, MSG_TRUNC | MSG_DONTWAIT);
    // Size 0 is a valid empty datagram. An empty queue lands here too, as EAGAIN, which is
    // recorded as Interrupted.
    if (size < 0) {
        Fail();
        return std::nullopt;
    }
    Received received;
    received.size = static_cast<std::size_t>(size);
    // A 1500-byte datagram read into 512 bytes gives size 1500 and truncated true, so size must
    // not be used as the count of valid bytes without checking truncated.
    received.truncated = received.size > buffer.size();
    received.sender = ntohl(from.sin_addr.s_addr);
    NoteArrival(message, m_filterIndex, received);
    return received;
}

std::optional<std::size_t> UdpSocket::ReceiveMany(std::span<ReceiveSlot> slots)
{
    // Stack room for one batch; a longer span is read in several calls.
    constexpr std::size_t kBatch = 64;
    constexpr std::size_t kControlSize = CMSG_SPACE(sizeof(in_pktinfo));
    std::size_t count = 0;
    while (count < slots.size()) {
        // 100 slots are read as a batch of 64 and then one of 36.
        const std::size_t batch = std::min(kBatch, slots.size() - count);
        std::array<mmsghdr, kBatch> messages{};
        std::array<iovec, kBatch> vectors{};
        std::array<sockaddr_in, kBatch> senders{};
        // The arrival interface of each datagram, for the filter.
        alignas(cmsghdr) std::array<std::array<char, kControlSize>, kBatch> controls{};
        for (std::size_t i = 0; i < batch; ++i) {
            const std::span<std::uint8_t> buffer = slots[count + i].buffer;
            vectors[i] = {buffer.data(), buffer.size()};
            messages[i].msg_hdr = OneBufferMessage(vectors[i], senders[i], controls[i]);
        }
        // MSG_TRUNC: each length is the datagram's real size.
        const int read = recvmmsg(Descriptor(m_handle), messages.data(),
                                  static_cast<unsigned>(batch), MSG_DONTWAIT | MSG_TRUNC, nullptr);
        if (read < 0) {
            // An empty queue is no error here: the result is the count so far, 0 in the first
            // round.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            // Once earlier batches have filled slots, their count is returned instead of the
            // failure, so those datagrams are not lost to the caller.
            if (count == 0) {
                Fail();
                return std::nullopt;
            }
            break;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(read); ++i) {
            Received& received = slots[count + i].received;
            // Clears what a reused slot held, since NoteArrival leaves the arrival fields alone
            // when it finds no IP_PKTINFO.
            received = Received{};
            received.size = messages[i].msg_len;
            received.truncated = received.size > slots[count + i].buffer.size();
            received.sender = ntohl(senders[i].sin_addr.s_addr);
            NoteArrival(messages[i].msg_hdr, m_filterIndex, received);
        }
        count += static_cast<std::size_t>(read);
        // A short batch means reading stopped early, usually because the queue ran dry, so another
        // call is spared.
        if (static_cast<std::size_t>(read) < batch) {
            break;
        }
    }
    return count;
}

} // namespace ostrell::platform
