// Readers of Linux's /proc for the UDP port check: the socket table of
// /proc/net/udp and the processes whose descriptors name a socket. Plain
// text and file reads under a root folder, so tests feed fixtures; only the
// Linux build calls them on the real /proc.
#pragma once

#include "host_check/udp_port_holders.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::platform {

struct ProcUdpSocket
{
    std::string localAddress; // dotted decimal, or IPv6 text for a /proc/net/udp6 line
    unsigned uid = 0;
    unsigned long long inode = 0;
};

// The sockets of a /proc/net/udp (or udp6) text bound to local `port`.
std::vector<ProcUdpSocket> ParseProcNetUdp(std::string_view text, std::uint16_t port);

struct ProcProcess
{
    unsigned pid = 0;
    std::string name; // `comm`
};

// For each socket inode, the processes under `procRoot` (normally /proc) with
// a descriptor on it ("socket:[inode]"), in process-number order. Processes
// whose descriptors this user may not read are passed over.
std::map<unsigned long long, std::vector<ProcProcess>>
ProcessesHoldingSockets(const std::filesystem::path& procRoot,
                        const std::vector<unsigned long long>& inodes);

// Both socket tables under `procRoot` (net/udp and net/udp6: a dual-stack
// IPv6 socket holds the IPv4 port as well) with their processes. A socket
// whose process this user may not inspect is listed with pid 0; `user` is
// the socket owner's uid as a number.
std::vector<UdpPortHolder> UdpPortHoldersUnder(const std::filesystem::path& procRoot,
                                               std::uint16_t port);

} // namespace ostrell::platform
