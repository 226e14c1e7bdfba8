/*
 * Closing and failure bookkeeping for the socket set; the last error outlives Close().
 */
#include "platform/all_interfaces_socket.h"

namespace ostrell::platform {

void AllInterfacesSocket::Close()
{
    m_sockets.clear();
    m_members.clear();
}

void AllInterfacesSocket::NoteFailureOf(const UdpSocket& socket)
{
    m_lastErrorKind = socket.LastErrorKind();
    m_lastErrorText = socket.LastErrorText();
}

// The error is copied first, because Close() destroys the object `socket` refers to.
bool AllInterfacesSocket::Fail(const UdpSocket& socket)
{
    NoteFailureOf(socket);
    Close();
    return false;
}

} // namespace ostrell::platform
