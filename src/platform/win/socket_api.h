// The socket and name-lookup declarations of Windows, for the platform files
// that both systems share (posix/socket_api.h is the POSIX counterpart; the
// build puts the system's directory on the include path).
#pragma once

#include "platform/winsock_session.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace ostrell::platform {

// Winsock, started once, before the first socket or name lookup.
inline bool SocketApiReady()
{
    return WinsockReady();
}

} // namespace ostrell::platform
