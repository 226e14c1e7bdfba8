// The socket and name-lookup declarations of POSIX systems, for the platform
// files that both systems share (win/socket_api.h is Windows' counterpart;
// the build puts the system's directory on the include path).
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell::platform {

// Nothing to start before the first socket or name lookup.
inline bool SocketApiReady()
{
    return true;
}

} // namespace ostrell::platform
