#include "host_check/proc_net_udp.h"

#include "platform/ipv4_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace ostrell::platform {
namespace {

namespace fs = std::filesystem;

template <typename Number> bool ParseHex(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

template <typename Number> bool ParseDecimal(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The kernel prints the address as the 32-bit word it stores in network
// byte order, in the machine's own order: "0100007F" is 127.0.0.1 on x86.
std::uint32_t AddressFromProcWord(std::uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little) {
        return ((word & 0xFFu) << 24) | ((word & 0xFF00u) << 8) | ((word >> 8) & 0xFF00u) |
               (word >> 24);
    } else {
        return word;
    }
}

// IPv6 in the usual short form: the longest run of zero groups as "::".
std::string Ipv6Text(const std::array<std::uint16_t, 8>& groups)
{
    std::size_t bestStart = groups.size(), bestLength = 0;
    for (std::size_t i = 0; i < groups.size();) {
        std::size_t j = i;
        while (j < groups.size() && groups[j] == 0) {
            ++j;
        }
        if (j - i > bestLength && j - i > 1) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    std::string text;
    char hex[8];
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i == bestStart) {
            text += "::";
            i += bestLength - 1;
            continue;
        }
        if (!text.empty() && !text.ends_with(':')) {
            text += ':';
        }
        const auto end = std::to_chars(hex, hex + sizeof hex, groups[i], 16).ptr;
        text.append(hex, end);
    }
    return text;
}

// The local address of a /proc/net/udp (8 hex digits) or /proc/net/udp6 (32)
// line: words of 32 bits, each printed as the kernel stores it.
std::optional<std::string> AddressText(std::string_view hex)
{
    if (hex.size() != 8 && hex.size() != 32) {
        return std::nullopt;
    }
    std::array<std::uint32_t, 4> words{};
    for (std::size_t i = 0; i < hex.size() / 8; ++i) {
        std::uint32_t word = 0;
        if (!ParseHex(hex.substr(i * 8, 8), word)) {
            return std::nullopt;
        }
        words[i] = AddressFromProcWord(word);
    }
    if (hex.size() == 8) {
        return Ipv4Text(words[0]);
    }
    std::array<std::uint16_t, 8> groups{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        groups[2 * i] = static_cast<std::uint16_t>(words[i] >> 16);
        groups[2 * i + 1] = static_cast<std::uint16_t>(words[i] & 0xFFFFu);
    }
    return Ipv6Text(groups);
}

std::string ReadCommLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

std::vector<ProcUdpSocket> ParseProcNetUdp(std::string_view text, std::uint16_t port)
{
    std::vector<ProcUdpSocket> sockets;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
              timeout >> inode) ||
            !slot.ends_with(':')) {
            continue; // the heading, or a line of another shape
        }
        const auto colon = local.find(':');
        std::uint16_t localPort = 0;
        ProcUdpSocket socket;
        if (colon == std::string::npos ||
            !ParseHex(std::string_view(local).substr(colon + 1), localPort) ||
            !ParseDecimal(uid, socket.uid) || !ParseDecimal(inode, socket.inode)) {
            continue;
        }
        const auto address = AddressText(std::string_view(local).substr(0, colon));
        if (localPort != port || !address) {
            continue;
        }
        socket.localAddress = *address;
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

std::map<unsigned long long, std::vector<ProcProcess>>
ProcessesHoldingSockets(const fs::path& procRoot, const std::vector<unsigned long long>& inodes)
{
    std::map<unsigned long long, std::vector<ProcProcess>> holders;
    if (inodes.empty()) {
        return holders;
    }
    std::vector<ProcProcess> processes;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(procRoot, error)) {
        unsigned pid = 0;
        if (ParseDecimal(entry.path().filename().string(), pid)) {
            processes.push_back({pid, {}});
        }
    }
    std::sort(processes.begin(), processes.end(),
              [](const ProcProcess& a, const ProcProcess& b) { return a.pid < b.pid; });
    for (ProcProcess& process : processes) {
        const fs::path dir = procRoot / std::to_string(process.pid);
        std::error_code fdError;
        for (const fs::directory_entry& fd : fs::directory_iterator(dir / "fd", fdError)) {
            std::error_code linkError;
            const std::string target = fs::read_symlink(fd.path(), linkError).string();
            unsigned long long inode = 0;
            if (linkError || !target.starts_with("socket:[") || !target.ends_with(']') ||
                !ParseDecimal(std::string_view(target).substr(8, target.size() - 9), inode) ||
                std::find(inodes.begin(), inodes.end(), inode) == inodes.end()) {
                continue;
            }
            if (process.name.empty()) {
                process.name = ReadCommLine(dir / "comm");
            }
            std::vector<ProcProcess>& list = holders[inode];
            // One entry per process, even when it holds several descriptors.
            if (list.empty() || list.back().pid != process.pid) {
                list.push_back(process);
            }
        }
    }
    return holders;
}

std::vector<UdpPortHolder> UdpPortHoldersUnder(const fs::path& procRoot, std::uint16_t port)
{
    std::vector<ProcUdpSocket> sockets;
    for (const char* table : {"net/udp", "net/udp6"}) {
        std::ifstream in(procRoot / table);
        std::ostringstream text;
        text << in.rdbuf();
        for (ProcUdpSocket& socket : ParseProcNetUdp(text.str(), port)) {
            sockets.push_back(std::move(socket));
        }
    }
    std::vector<unsigned long long> inodes;
    for (const ProcUdpSocket& socket : sockets) {
        inodes.push_back(socket.inode);
    }
    const auto processes = ProcessesHoldingSockets(procRoot, inodes);
    std::vector<UdpPortHolder> holders;
    for (const ProcUdpSocket& socket : sockets) {
        const auto found = processes.find(socket.inode);
        if (found == processes.end()) {
            holders.push_back({socket.localAddress, 0, {}, std::to_string(socket.uid)});
            continue;
        }
        for (const ProcProcess& process : found->second) {
            holders.push_back(
                {socket.localAddress, process.pid, process.name, std::to_string(socket.uid)});
        }
    }
    return holders;
}

} // namespace ostrell::platform
