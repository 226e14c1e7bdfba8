#include "platform/network_interfaces.h"

#include "platform/network_interfaces_system.h"

namespace ostrell::platform {

namespace {

// An adapter listed without an address has nothing to bind or answer on.
constexpr const char* kNoAddress = "0.0.0.0";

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

} // namespace ostrell::platform
