#include "platform/network_interfaces_system.h"
#include "platform/winsock_session.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// iphlpapi.h needs the Winsock types first.
#include <iphlpapi.h>
#include <memory>

namespace ostrell::platform {

namespace {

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

std::string Utf8FromWide(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0') {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back(); // the terminating NUL
    return result;
}

// The adapter list in one buffer; it may grow between the size query and the
// read, so a few attempts.
std::vector<unsigned char> ReadAdapters()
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

} // namespace

std::vector<std::string> HostNameIpv4Addresses()
{
    if (!WinsockReady()) {
        return {};
    }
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
    const std::vector<unsigned char> buffer = ReadAdapters();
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
            result.push_back({name,
                              DottedText(reinterpret_cast<const sockaddr_in*>(address)->sin_addr),
                              unicast->OnLinkPrefixLength, adapter->IfIndex, up});
            listed = true;
        }
        if (!listed) {
            result.push_back({name, "0.0.0.0", 0, adapter->IfIndex, up});
        }
    }
    return result;
}

} // namespace ostrell::platform
