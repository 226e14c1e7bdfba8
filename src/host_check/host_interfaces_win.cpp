#include "host_check/adapter_kind.h"
#include "host_check/host_interfaces.h"
#include "platform/ipv4_text.h"
#include "platform/win/adapter_list.h"
#include "platform/win/wide_text.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// iphlpapi.h needs the Winsock types first.
#include <iphlpapi.h>

namespace ostrell::platform {

std::vector<HostInterface> ListHostInterfaces()
{
    const std::vector<unsigned char> buffer = ReadAdapterList();
    std::vector<HostInterface> result;
    if (buffer.empty()) {
        return result;
    }
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data());
         adapter != nullptr; adapter = adapter->Next) {
        if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) {
            continue;
        }
        HostInterface host;
        host.name = Utf8FromWide(adapter->FriendlyName);
        host.index = adapter->IfIndex;
        // A disabled adapter is not listed at all; a listed one without a
        // link (cable out) is operationally down.
        host.up = true;
        host.running = adapter->OperStatus == IfOperStatusUp;
        const LinkKind kind =
            ClassifyWindowsAdapter(adapter->IfType, Utf8FromWide(adapter->Description));
        host.kind = kind.kind;
        host.kindDetail = kind.detail;
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const SOCKADDR* address = unicast->Address.lpSockaddr;
            if (address == nullptr || address->sa_family != AF_INET) {
                continue;
            }
            host.addresses.push_back(
                {Ipv4Text(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr)),
                 unicast->OnLinkPrefixLength});
        }
        result.push_back(std::move(host));
    }
    return result;
}

} // namespace ostrell::platform
