/*
 * Walks the adapter list from ReadAdapterList and makes one record for each IPv4 address, in list
 * order. All records of an adapter share its name, index and up state; an empty buffer gives an
 * empty result.
 */
#include "adapter_list.h"
#include "platform/ipv4_text.h"
#include "platform/network_interfaces_system.h"
#include "wide_text.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// iphlpapi.h needs the Winsock types first.
#include <iphlpapi.h>
#include <memory>

namespace ostrell::platform {

std::vector<InterfaceAddress> SystemIpv4Addresses(bool includeLoopback)
{
    // The adapter and address pointers followed below lead into this buffer, so it must live until
    // the loop ends.
    const std::vector<unsigned char> buffer = ReadAdapterList();
    std::vector<InterfaceAddress> result;
    if (buffer.empty()) {
        return result;
    }
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data());
         adapter != nullptr; adapter = adapter->Next) {
        if (!includeLoopback && adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) {
            continue;
        }
        const std::string name = Utf8FromWide(adapter->FriendlyName);
        const bool up = adapter->OperStatus == IfOperStatusUp;
        bool listed = false;
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const SOCKADDR* address = unicast->Address.lpSockaddr;
            if (address == nullptr || address->sa_family != AF_INET) {
                continue;
            }
            result.push_back(
                {name,
                 Ipv4Text(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr)),
                 unicast->OnLinkPrefixLength, adapter->IfIndex, up});
            listed = true;
        }
        // An adapter with only IPv6 addresses also ends here, since the loop above skips those.
        // Callers looking for a usable address have to pass over this entry.
        if (!listed) {
            result.push_back({name, "0.0.0.0", 0, adapter->IfIndex, up});
        }
    }
    return result;
}

} // namespace ostrell::platform
