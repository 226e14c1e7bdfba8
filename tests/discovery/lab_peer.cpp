/*
 * Gives lab tests raw UDP peers that live in the network namespaces of the simulated segments.
 * Each peer owns one socket bound to port 16258 in its namespace, and reads datagrams together
 * with their source, header destination and arrival times. Received addresses and ports are turned
 * into host byte order on the way in and back into network order on the way out. The segment set
 * opens one peer per device namespace and records a fault text where it cannot, so a test should
 * look at that before using the peers.
 */
#include "lab_peer.h"

#include "lab_support.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ostrell::test {

namespace {

// A socket belongs to the namespace it was made in, whatever thread uses it
// later; so it is made on a short-lived thread that has entered `ns`.
int OpenInNamespace(const std::string& ns)
{
    int result = -1;
    // setns moves only the calling thread, so the caller stays in its own namespace. The join
    // below makes `result` safe to read without a lock.
    std::thread maker([&] {
        const int nsFile = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
        if (nsFile < 0) {
            return;
        }
        const int entered = setns(nsFile, CLONE_NEWNET);
        close(nsFile);
        if (entered != 0) {
            return;
        }
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(16258);
        // The options are set before bind gives the socket its port, so no datagram can be queued
        // without its destination and timestamp.
        if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
            setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
            setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0 ||
            bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            if (fd >= 0) {
                close(fd);
            }
            return;
        }
        result = fd;
    });
    maker.join();
    return result;
}

} // namespace

LabPeer::LabPeer(const std::string& ns) : m_descriptor(OpenInNamespace(ns)) {}

LabPeer::~LabPeer()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
}

std::optional<PeerDatagram> LabPeer::Receive(std::chrono::milliseconds timeout)
{
    pollfd entry{m_descriptor, POLLIN, 0};
    // A timeout and a poll error both give no datagram. With a descriptor of -1 poll ignores the
    // entry and simply waits out the timeout.
    if (poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) {
        return std::nullopt;
    }
    // Larger than any UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
    std::vector<std::uint8_t> buffer(65536);
    sockaddr_in from{};
    iovec data{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[256] = {};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t size = recvmsg(m_descriptor, &message, 0);
    if (size < 0) {
        return std::nullopt;
    }
    PeerDatagram datagram;
    // Read after recvmsg, so it includes any time spent queued. The kernel's stamp below is
    // wall-clock time and cannot be compared with this steady clock.
    datagram.arrival = std::chrono::steady_clock::now();
    buffer.resize(static_cast<std::size_t>(size));
    datagram.bytes = std::move(buffer);
    datagram.sourceAddress = ntohl(from.sin_addr.s_addr);
    datagram.sourcePort = ntohs(from.sin_port);
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            // ipi_addr is the destination in the IP header, so a broadcast shows its broadcast
            // address here, not the interface's own.
            datagram.destinationAddress = ntohl(info.ipi_addr.s_addr);
        }
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
            datagram.kernelArrival =
                std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec);
        }
    }
    return datagram;
}

std::vector<PeerDatagram> LabPeer::ReceiveAll(std::chrono::milliseconds window)
{
    std::vector<PeerDatagram> all;
    const auto end = std::chrono::steady_clock::now() + window;
    for (;;) {
        // Rounds down to whole milliseconds: with 0.9 ms left this is 0 and the loop ends. An
        // empty Receive does not end it; only the deadline does.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        auto datagram = Receive(left);
        if (datagram) {
            all.push_back(std::move(*datagram));
        }
    }
    return all;
}

void LabPeer::Drain()
{
    // A zero timeout takes only what is already queued and stops at the first empty poll.
    while (Receive(std::chrono::milliseconds(0))) {
    }
}

bool LabPeer::SendTo(std::span<const std::uint8_t> bytes, const std::string& address,
                     std::uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    // True means the system took the whole datagram, not that anyone received it.
    return sendto(m_descriptor, bytes.data(), bytes.size(), 0,
                  reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(bytes.size());
}

SegmentPeers::SegmentPeers()
{
    const auto a = LabEnv::ADeviceNamespaces();
    const std::string b = LabEnv::BDeviceNamespace();
    if (a.size() != 3 || b.empty()) {
        m_fault = "no lab with segments A and B: run inside scripts/lab.sh";
        return;
    }
    // Stops at the first failure, which leaves m_b null when a segment A peer cannot be opened.
    for (const std::string& ns : a) {
        m_a.push_back(std::make_unique<LabPeer>(ns));
        if (!m_a.back()->ok()) {
            m_fault = "cannot open a peer in " + ns;
            return;
        }
    }
    m_b = std::make_unique<LabPeer>(b);
    if (!m_b->ok()) {
        m_fault = "cannot open a peer in " + b;
    }
}

std::string AddressText(std::uint32_t address)
{
    in_addr value{};
    value.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

} // namespace ostrell::test
