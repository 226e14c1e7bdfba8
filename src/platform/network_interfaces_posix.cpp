#include "platform/ipv4_text.h"
#include "platform/network_interfaces_system.h"

#include <arpa/inet.h>
#include <bit>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace ostrell::platform {

namespace {

struct IfaddrsDeleter
{
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

int PrefixLength(const ifaddrs& entry)
{
    if (entry.ifa_netmask == nullptr || entry.ifa_netmask->sa_family != AF_INET) {
        return 0;
    }
    const auto* mask = reinterpret_cast<const sockaddr_in*>(entry.ifa_netmask);
    return std::popcount(ntohl(mask->sin_addr.s_addr));
}

} // namespace

std::vector<InterfaceAddress> SystemIpv4Addresses(bool includeLoopback)
{
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) {
        return {};
    }
    const std::unique_ptr<ifaddrs, IfaddrsDeleter> list(raw);
    std::vector<InterfaceAddress> result;
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (!includeLoopback && (entry->ifa_flags & IFF_LOOPBACK) != 0)) {
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        const std::string name = entry->ifa_name;
        result.push_back({name, Ipv4Text(ntohl(address->sin_addr.s_addr)), PrefixLength(*entry),
                          if_nametoindex(DeviceNameOfLabel(name).c_str()),
                          (entry->ifa_flags & IFF_UP) != 0});
    }
    return result;
}

} // namespace ostrell::platform
