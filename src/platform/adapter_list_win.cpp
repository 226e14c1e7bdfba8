#include "adapter_list.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// iphlpapi.h needs the Winsock types first.
#include <iphlpapi.h>

namespace ostrell::platform {

// The list may grow between the size query and the read, so a few attempts.
std::vector<unsigned char> ReadAdapterList()
{
    constexpr ULONG kFlags =
        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    for (int attempt = 0; attempt < 4; ++attempt) {
        buffer.resize(size);
        const ULONG result =
            GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        if (result == ERROR_SUCCESS) {
            return buffer;
        }
        if (result != ERROR_BUFFER_OVERFLOW) {
            break;
        }
    }
    return {};
}

} // namespace ostrell::platform
