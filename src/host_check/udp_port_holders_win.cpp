#include "host_check/udp_port_holders.h"
#include "platform/ipv4_text.h"
#include "platform/win/wide_text.h"

#include <cstring>
#include <memory>
#include <winsock2.h>
#include <ws2tcpip.h>
// iphlpapi.h needs the Winsock types first.
#include <iphlpapi.h>

namespace ostrell::platform {
namespace {

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// The program's file name, where this user may query the process.
std::string ProcessName(DWORD pid)
{
    if (pid == 4) {
        return "System";
    }
    const std::unique_ptr<void, HandleCloser> process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
        return {};
    }
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) {
        return {};
    }
    const std::string full = Utf8FromWide(path);
    const std::size_t slash = full.find_last_of("\\/");
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

// The owner table of one address family; it may grow between the size
// query and the read, so a few attempts.
std::vector<unsigned char> ReadUdpTable(ULONG family)
{
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = GetExtendedUdpTable(buffer.empty() ? nullptr : buffer.data(), &size,
                                                 FALSE, family, UDP_TABLE_OWNER_PID, 0);
        if (result == NO_ERROR && !buffer.empty()) {
            return buffer;
        }
        if (result != ERROR_INSUFFICIENT_BUFFER && result != NO_ERROR) {
            break;
        }
        buffer.resize(size);
    }
    return {};
}

std::string Ipv6Text(const UCHAR (&bytes)[16])
{
    char text[INET6_ADDRSTRLEN] = {};
    in6_addr address{};
    std::memcpy(&address, bytes, sizeof bytes);
    return inet_ntop(AF_INET6, &address, text, sizeof text) != nullptr ? std::string(text)
                                                                       : std::string("::");
}

} // namespace

std::vector<UdpPortHolder> UdpPortHolders(std::uint16_t port)
{
    std::vector<UdpPortHolder> holders;
    const std::vector<unsigned char> v4 = ReadUdpTable(AF_INET);
    if (!v4.empty()) {
        const auto* table = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(v4.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_UDPROW_OWNER_PID& row = table->table[i];
            if (ntohs(static_cast<u_short>(row.dwLocalPort)) == port) {
                holders.push_back({Ipv4Text(ntohl(row.dwLocalAddr)),
                                   row.dwOwningPid,
                                   ProcessName(row.dwOwningPid),
                                   {}});
            }
        }
    }
    // A dual-stack socket on the IPv6 port holds the IPv4 port too.
    const std::vector<unsigned char> v6 = ReadUdpTable(AF_INET6);
    if (!v6.empty()) {
        const auto* table = reinterpret_cast<const MIB_UDP6TABLE_OWNER_PID*>(v6.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_UDP6ROW_OWNER_PID& row = table->table[i];
            if (ntohs(static_cast<u_short>(row.dwLocalPort)) == port) {
                holders.push_back(
                    {Ipv6Text(row.ucLocalAddr), row.dwOwningPid, ProcessName(row.dwOwningPid), {}});
            }
        }
    }
    return holders;
}

} // namespace ostrell::platform
