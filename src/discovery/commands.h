// The three device commands. Each is one broadcast datagram from port 16258
// of the last search's interface address (the host's first IPv4 address
// before any search) to 255.255.255.255:16258, sent once, followed by a
// 20 ms pause; no answer is awaited.
//
// True when the system took the datagram: true never means that the device
// acted. False, with nothing sent, when an argument is null, when a text does
// not fit its field (user name and password at most 15 bytes, the target MAC
// text at most 19), when no socket could be opened, or when the system
// refused the datagram (a firewall rule, for one). Texts are refused rather
// than cut, because a cut MAC text could name another device and a cut
// password is a wrong one.
#pragma once

#include <cstdint>
#include <string>

namespace ostrell {

// `networkSettings576` is the target's 576-byte NetworkSettings block as it
// goes to the device (its reserved bytes as received).
bool SendSetNetwork(const char* targetMac, const char* userName, const char* password,
                    const std::uint8_t* networkSettings576);
bool SendFactoryReset(const char* targetMac, const char* userName, const char* password);
bool SendReboot(const char* targetMac, const char* userName, const char* password);

// What became of one command.
struct SendOutcome
{
    bool sent = false;
    // The system's words when a socket step or the send was refused; empty
    // when an argument was refused (or the command went out).
    std::string systemError;
    // Not sent because the target MAC answered the last search that heard it
    // in two ways (SearchOutcome::macConflicts).
    bool macConflict = false;
};

// Plain English words for an outcome that is not sent ("the system refused
// to send it: Operation not permitted", "an argument does not fit its
// field").
std::string DescribeSendOutcome(const SendOutcome& outcome);

// The senders above, saying why a command did not go out.
SendOutcome TrySendSetNetwork(const char* targetMac, const char* userName, const char* password,
                              const std::uint8_t* networkSettings576);
SendOutcome TrySendFactoryReset(const char* targetMac, const char* userName, const char* password);
SendOutcome TrySendReboot(const char* targetMac, const char* userName, const char* password);

} // namespace ostrell
