// What each system's socket code provides to udp_socket.cpp, which keeps the
// socket's ownership and its error record in one place.
#pragma once

#include "platform/udp_socket.h"
#include "socket_api.h"

#include <cstdint>
#include <string>

namespace ostrell::platform {

// An IPv4 socket address from address and port in host byte order.
sockaddr_in SocketAddress(std::uint32_t address, std::uint16_t port);

// The calling thread's last socket error (errno, WSAGetLastError()).
int LastSocketError();

// What a system error code means to the engine.
UdpSocket::ErrorKind ErrorKindOf(int error);

// The system's words for an error code.
std::string SocketErrorText(int error);

// Closes an open socket handle.
void CloseSocketHandle(std::intptr_t handle);

} // namespace ostrell::platform
