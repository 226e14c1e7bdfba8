// The three device commands. Each is one broadcast datagram from port 16258
// of the last search's interface address (the host's first IPv4 address
// before any search) to 255.255.255.255:16258, sent once, followed by a
// 20 ms pause; no answer is awaited.
//
// True once a socket was open and the datagram was handed to it, even when
// the system then refused it: true never means that the device acted.
// False, with nothing sent, when an argument is null, when no socket could be
// opened, or when a text does not fit its field: user name and password at
// most 15 bytes, the target MAC text at most 19. Such texts are refused rather
// than cut, because a cut MAC text could name another device and a cut
// password is a wrong one.
#pragma once

#include <cstdint>

namespace ostrell {

// `networkSettings576` is the target's 576-byte NetworkSettings block as it
// goes to the device (its reserved bytes as received).
bool SendSetNetwork(const char* targetMac, const char* userName, const char* password,
                    const std::uint8_t* networkSettings576);
bool SendFactoryReset(const char* targetMac, const char* userName, const char* password);
bool SendReboot(const char* targetMac, const char* userName, const char* password);

} // namespace ostrell
