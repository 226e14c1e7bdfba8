// Which programs hold a UDP port on this host, where the system tells:
// /proc on Linux (only the processes this user may inspect name themselves),
// the UDP owner table on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrell::platform {

struct UdpPortHolder
{
    std::string localAddress; // dotted decimal; "0.0.0.0" for every address
    unsigned pid = 0;         // 0 when the system does not say
    std::string program;      // the process's name, "" when unknown
    std::string user;         // the socket's owner (Linux), "" when unknown
};

// One entry per socket and process holding `port` (a socket several processes
// share is listed for each), in the system's order.
std::vector<UdpPortHolder> UdpPortHolders(std::uint16_t port);

} // namespace ostrell::platform
