// The flush talks to the kernel's neighbour table over netlink from this
// process itself. No program is started for it, so the right to flush never
// has to be handed on: a browser opened later inherits nothing.
#include "platform/neighbour_cache.h"
#include "platform/network_interfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <linux/capability.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ostrell::platform {

namespace {

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// Root, or CAP_NET_ADMIN among the effective capabilities.
bool HoldsNetworkAdminRight()
{
    if (geteuid() == 0) {
        return true;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    return (data[CAP_TO_INDEX(CAP_NET_ADMIN)].effective & CAP_TO_MASK(CAP_NET_ADMIN)) != 0;
}

// The index of the interface holding the address; 0 when none does.
unsigned InterfaceForAddress(const std::string& localAddress)
{
    const std::string address = localAddress.empty() ? FirstHostIpv4Address() : localAddress;
    return address.empty() ? 0 : InterfaceIndexForAddress(address);
}

// A route netlink socket, closed when the object goes.
class RouteSocket
{
public:
    RouteSocket() : m_fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~RouteSocket()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    RouteSocket(const RouteSocket&) = delete;
    RouteSocket& operator=(const RouteSocket&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// A request: the netlink header, the neighbour message and at most one
// destination attribute, laid out as the kernel reads them.
struct NeighbourRequest
{
    nlmsghdr header;
    ndmsg message;
    alignas(NLA_ALIGNTO) std::array<std::uint8_t, RTA_LENGTH(sizeof(Ipv4Bytes))> destination;
};

bool SendRequest(int fd, const void* request, std::size_t size)
{
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return sendto(fd, request, size, 0, reinterpret_cast<const sockaddr*>(&kernel),
                  sizeof kernel) == static_cast<ssize_t>(size);
}

// What `ip neigh flush dev` takes: every state but the entries someone set
// by hand (permanent) and those that need no resolution (no-ARP).
bool IsFlushable(const ndmsg& message)
{
    return (message.ndm_state & (NUD_PERMANENT | NUD_NOARP)) == 0;
}

// The destination address of one RTM_NEWNEIGH payload, when it has one.
std::optional<Ipv4Bytes> DestinationOf(const std::uint8_t* payload, std::size_t size)
{
    std::size_t offset = NLMSG_ALIGN(sizeof(ndmsg));
    while (offset + sizeof(rtattr) <= size) {
        rtattr attribute{};
        std::memcpy(&attribute, payload + offset, sizeof attribute);
        if (attribute.rta_len < sizeof(rtattr) || offset + attribute.rta_len > size) {
            break;
        }
        if (attribute.rta_type == NDA_DST && RTA_PAYLOAD(&attribute) == sizeof(Ipv4Bytes)) {
            Ipv4Bytes address{};
            std::memcpy(address.data(), payload + offset + RTA_LENGTH(0), address.size());
            return address;
        }
        offset += RTA_ALIGN(attribute.rta_len);
    }
    return std::nullopt;
}

// The flushable IPv4 entries of one interface, from a dump of the table.
std::vector<Ipv4Bytes> FlushableEntries(int fd, unsigned index)
{
    constexpr std::uint32_t kSequence = 1;
    NeighbourRequest request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = kSequence;
    request.message.ndm_family = AF_INET;
    request.message.ndm_ifindex = static_cast<int>(index);
    std::vector<Ipv4Bytes> entries;
    if (!SendRequest(fd, &request, request.header.nlmsg_len)) {
        return entries;
    }
    // A dump part never exceeds 32 KiB; twice that leaves room to spare.
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        const ssize_t received = recv(fd, buffer.data(), buffer.size(), 0);
        if (received <= 0) {
            return entries;
        }
        const auto size = static_cast<std::size_t>(received);
        std::size_t offset = 0;
        while (offset + sizeof(nlmsghdr) <= size) {
            nlmsghdr header{};
            std::memcpy(&header, buffer.data() + offset, sizeof header);
            if (header.nlmsg_len < sizeof(nlmsghdr) || offset + header.nlmsg_len > size) {
                return entries;
            }
            if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR) {
                return entries;
            }
            const std::uint8_t* payload = buffer.data() + offset + NLMSG_HDRLEN;
            const std::size_t payloadSize = header.nlmsg_len - NLMSG_HDRLEN;
            if (header.nlmsg_type == RTM_NEWNEIGH && header.nlmsg_seq == kSequence &&
                payloadSize >= sizeof(ndmsg)) {
                ndmsg message{};
                std::memcpy(&message, payload, sizeof message);
                if (message.ndm_family == AF_INET &&
                    message.ndm_ifindex == static_cast<int>(index) && IsFlushable(message)) {
                    if (const auto address = DestinationOf(payload, payloadSize)) {
                        entries.push_back(*address);
                    }
                }
            }
            offset += NLMSG_ALIGN(header.nlmsg_len);
        }
    }
}

// Asks the kernel to forget one entry; an entry that went meanwhile is no
// matter, so the answer is not read.
void DeleteEntry(int fd, unsigned index, const Ipv4Bytes& address)
{
    NeighbourRequest request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg)) + RTA_LENGTH(sizeof address);
    request.header.nlmsg_type = RTM_DELNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.message.ndm_family = AF_INET;
    request.message.ndm_ifindex = static_cast<int>(index);
    const rtattr attribute{static_cast<unsigned short>(RTA_LENGTH(sizeof address)), NDA_DST};
    std::memcpy(request.destination.data(), &attribute, sizeof attribute);
    std::memcpy(request.destination.data() + RTA_LENGTH(0), address.data(), address.size());
    SendRequest(fd, &request, request.header.nlmsg_len);
}

void FlushInterface(unsigned index)
{
    const RouteSocket dump;
    if (!dump.IsOpen()) {
        return;
    }
    const std::vector<Ipv4Bytes> entries = FlushableEntries(dump.Fd(), index);
    // A socket of its own: the dump's socket may still hold unread parts.
    const RouteSocket changes;
    if (!changes.IsOpen()) {
        return;
    }
    for (const Ipv4Bytes& address : entries) {
        DeleteEntry(changes.Fd(), index, address);
    }
}

} // namespace

void FlushNeighbourCache(const std::string& localAddress)
{
    const bool privileged = HoldsNetworkAdminRight();
    const unsigned index = privileged ? InterfaceForAddress(localAddress) : 0;
    FlushTurn turn;
    if (DecideNeighbourFlush(privileged, turn.InFlight(), index != 0) != FlushAction::Run ||
        !turn.TryBegin()) {
        return;
    }
    // Quick as it is, the table may be large; nobody waits for this thread.
    try {
        std::thread([index] {
            FlushInterface(index);
            FlushTurn().End();
        }).detach();
    } catch (const std::system_error&) {
        turn.End();
    }
}

} // namespace ostrell::platform
