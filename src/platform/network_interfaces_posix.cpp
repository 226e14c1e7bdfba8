/*
 * Turns the linked list from getifaddrs into InterfaceAddress records, one for each IPv4 entry, in
 * the list's order. An interface with two IPv4 addresses therefore appears twice, and one with
 * none does not appear. Names and addresses are copied into strings, so the records outlive the
 * system's list, which is freed on return. If the listing fails, the result is empty, just as for
 * a host without addresses.
 */
#include "platform/network_interfaces_system.h"

#include <arpa/inet.h>
#include <bit>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell::platform {

namespace {

struct IfaddrsDeleter
{
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

struct AddrinfoDeleter
{
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

std::string DottedText(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

int PrefixLength(const ifaddrs& entry)
{
    // Zero means that no network is known, which InNetworkOf answers with false.
    if (entry.ifa_netmask == nullptr || entry.ifa_netmask->sa_family != AF_INET) {
        return 0;
    }
    const auto* mask = reinterpret_cast<const sockaddr_in*>(entry.ifa_netmask);
    return std::popcount(ntohl(mask->sin_addr.s_addr));
}

} // namespace

std::vector<std::string> HostNameIpv4Addresses()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* raw = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &raw) != 0) {
        return {};
    }
    const std::unique_ptr<addrinfo, AddrinfoDeleter> list(raw);
    std::vector<std::string> addresses;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            addresses.push_back(
                DottedText(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr));
        }
    }
    return addresses;
}

std::vector<InterfaceAddress> SystemIpv4Addresses(bool includeLoopback)
{
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) {
        return {};
    }
    const std::unique_ptr<ifaddrs, IfaddrsDeleter> list(raw);
    std::vector<InterfaceAddress> result;
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs may list an interface with a null address, so that test must precede the read
        // of the family.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (!includeLoopback && (entry->ifa_flags & IFF_LOOPBACK) != 0)) {
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        const std::string name = entry->ifa_name;
        // The label stays in the name, but the index is looked up by device: "eth0:1" is stored
        // with the index of "eth0". A failed lookup yields 0, the value for unknown.
        result.push_back({name, DottedText(address->sin_addr), PrefixLength(*entry),
                          if_nametoindex(DeviceNameOfLabel(name).c_str()),
                          (entry->ifa_flags & IFF_UP) != 0});
    }
    return result;
}

} // namespace ostrell::platform
