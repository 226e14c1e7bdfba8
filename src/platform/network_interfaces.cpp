/*
 * Answers questions about the host's own IPv4 addresses by searching the list that
 * SystemIpv4Addresses supplies for the platform. Each call reads that list afresh, so an answer
 * holds only for the moment it was given. The first match in system order wins, and a failed or
 * fruitless search ends in an empty string or 0. Only the choice of the host's first address also
 * asks the resolver, and it uses the answer merely to pick among addresses the interfaces hold.
 */
#include "platform/network_interfaces.h"

#include "platform/ipv4_text.h"
#include "platform/network_interfaces_system.h"
#include "socket_api.h"

#include <memory>

namespace ostrell::platform {

namespace {

// An adapter listed without an address has nothing to bind or answer on.
constexpr const char* kNoAddress = "0.0.0.0";

struct AddrinfoDeleter
{
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// The IPv4 addresses the host's own name resolves to, in resolver order.
std::vector<std::string> HostNameIpv4Addresses()
{
    if (!SocketApiReady()) {
        return {};
    }
    char name[256] = {};
    // One byte less than the array is offered, so the last stays zero and the name is terminated
    // even if it was cut.
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from repeating each address for every type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* raw = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &raw) != 0) {
        return {};
    }
    const std::unique_ptr<addrinfo, AddrinfoDeleter> list(raw);
    std::vector<std::string> addresses;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            addresses.push_back(Ipv4Text(ntohl(address->sin_addr.s_addr)));
        }
    }
    return addresses;
}

} // namespace

std::vector<InterfaceAddress> ListIpv4Addresses()
{
    return SystemIpv4Addresses(false);
}

std::string FirstHostIpv4Address()
{
    std::vector<InterfaceAddress> own = ListIpv4Addresses();
    std::erase_if(own, [](const InterfaceAddress& entry) { return entry.address == kNoAddress; });
    for (const std::string& resolved : HostNameIpv4Addresses()) {
        for (const InterfaceAddress& entry : own) {
            if (entry.address == resolved) {
                return resolved;
            }
        }
    }
    return own.empty() ? std::string() : own.front().address;
}

std::string InterfaceNameForAddress(const std::string& address)
{
    if (address == kNoAddress) {
        return {};
    }
    for (const InterfaceAddress& entry : SystemIpv4Addresses(true)) {
        if (entry.address == address) {
            return entry.interfaceName;
        }
    }
    return {};
}

unsigned InterfaceIndexForAddress(const std::string& address)
{
    // Several adapters may carry this placeholder, so a match would name an arbitrary one.
    if (address == kNoAddress) {
        return 0;
    }
    for (const InterfaceAddress& entry : SystemIpv4Addresses(true)) {
        if (entry.address == address) {
            return entry.index;
        }
    }
    return 0;
}

std::string InterfaceNameForIndex(unsigned index)
{
    if (index == 0) {
        return {};
    }
    for (const InterfaceAddress& entry : SystemIpv4Addresses(true)) {
        if (entry.index == index) {
            return DeviceNameOfLabel(entry.interfaceName);
        }
    }
    return {};
}

std::string DeviceNameOfLabel(const std::string& interfaceName)
{
    // Without a colon find returns npos and substr keeps the whole name.
    return interfaceName.substr(0, interfaceName.find(':'));
}

} // namespace ostrell::platform
