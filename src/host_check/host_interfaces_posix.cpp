#include "host_check/host_interfaces.h"
#include "host_check/sysfs_link.h"
#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"

#include <algorithm>
#include <arpa/inet.h>
#include <bit>
#include <cstring>
#include <ifaddrs.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell::platform {
namespace {

constexpr const char* kClassNet = "/sys/class/net";

struct HostIfaddrsDeleter
{
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

struct EthtoolSocket
{
    int descriptor = -1;
    ~EthtoolSocket()
    {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
};

int HostPrefixLength(const ifaddrs& entry)
{
    if (entry.ifa_netmask == nullptr || entry.ifa_netmask->sa_family != AF_INET) {
        return 0;
    }
    const auto* mask = reinterpret_cast<const sockaddr_in*>(entry.ifa_netmask);
    return std::popcount(ntohl(mask->sin_addr.s_addr));
}

// The driver's name as ethtool reports it ("veth", "tun", "dummy"): software
// links have no device folder in sysfs to read it from. Needs no privilege.
std::string EthtoolDriver(const std::string& name)
{
    if (name.size() >= IFNAMSIZ) {
        return {};
    }
    const EthtoolSocket socketFd{socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    if (socketFd.descriptor < 0) {
        return {};
    }
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ifreq request{};
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    request.ifr_data = reinterpret_cast<char*>(&info);
    if (ioctl(socketFd.descriptor, SIOCETHTOOL, &request) != 0) {
        return {};
    }
    return std::string(info.driver, strnlen(info.driver, sizeof info.driver));
}

HostInterface& EntryFor(std::vector<HostInterface>& list, const std::string& device)
{
    const auto found =
        std::find_if(list.begin(), list.end(),
                     [&device](const HostInterface& entry) { return entry.name == device; });
    if (found != list.end()) {
        return *found;
    }
    HostInterface& added = list.emplace_back();
    added.name = device;
    added.index = if_nametoindex(device.c_str());
    return added;
}

void AddKind(HostInterface& entry)
{
    std::optional<SysfsLinkFacts> facts = ReadSysfsLinkFacts(kClassNet, entry.name);
    // A sysfs mounted for another network namespace may show another
    // interface of the same name.
    if (!facts || facts->ifindex != entry.index) {
        facts = SysfsLinkFacts{};
        facts->ifindex = entry.index;
    }
    if (facts->driver.empty()) {
        facts->driver = EthtoolDriver(entry.name);
    }
    const LinkKind kind = ClassifySysfsLink(*facts);
    entry.kind = kind.kind;
    entry.kindDetail = kind.detail;
    entry.master = facts->master;
}

} // namespace

std::vector<HostInterface> ListHostInterfaces()
{
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) {
        return {};
    }
    const std::unique_ptr<ifaddrs, HostIfaddrsDeleter> list(raw);
    std::vector<HostInterface> result;
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        // Every interface has an AF_PACKET entry; address labels ("eth0:1")
        // belong to their device.
        HostInterface& host = EntryFor(result, DeviceNameOfLabel(entry->ifa_name));
        host.up = host.up || (entry->ifa_flags & IFF_UP) != 0;
        host.running = host.running || (entry->ifa_flags & IFF_RUNNING) != 0;
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            host.addresses.push_back(
                {Ipv4Text(ntohl(address->sin_addr.s_addr)), HostPrefixLength(*entry)});
        }
    }
    for (HostInterface& host : result) {
        AddKind(host);
    }
    return result;
}

} // namespace ostrell::platform
