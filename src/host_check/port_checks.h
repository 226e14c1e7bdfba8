// Two checks of the search port made the way the engine opens its receive
// socket: whether the port can be bound at all, and how much receive buffer
// the system grants when asked for a burst's worth.
#pragma once

#include "platform/udp_socket.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ostrell::platform {

struct PortBindCheck
{
    bool bound = false;
    UdpSocket::ErrorKind errorKind = UdpSocket::ErrorKind::None;
    std::string errorText; // the system's words when not bound
};

// Binds UDP 0.0.0.0:`port` with address reuse, as a search does, and lets go.
PortBindCheck CheckUdpPortBind(std::uint16_t port);

struct ReceiveBufferCheck
{
    int requested = 0;
    int granted = 0; // as the system reports it (Linux doubles the request); 0: no socket
    // The system setting that caps the grant ("net.core.rmem_max" on Linux;
    // "" where there is none to name) and its value where it can be read.
    std::string limitSetting;
    std::optional<long long> limit;
};

// Asks a fresh UDP socket for `requested` bytes of receive buffer the way
// the engine does and reads back what was granted.
ReceiveBufferCheck CheckReceiveBuffer(int requested);

} // namespace ostrell::platform
