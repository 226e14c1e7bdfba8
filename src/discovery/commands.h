// The three device commands. Each is one broadcast datagram from port 16258
// of the last search's interface address (after a search on every interface,
// of the address the device answered on; the host's first IPv4 address before
// any search) to 255.255.255.255:16258, sent once, followed by a 20 ms pause;
// no answer is awaited, so a sent command never means that the device acted.
//
// Texts are refused rather than cut (user name and password at most 15 bytes,
// the target MAC text at most 19): a cut MAC text could name another device
// and a cut password is a wrong one.
#pragma once

#include "discovery/protocol.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ostrell {

// The login a command carries to the device: views of the caller's texts,
// which the engine copies nowhere but into the datagram.
struct Credentials
{
    std::string_view userName;
    std::string_view password;
};

enum class SendEnd
{
    Sent,         // the system took the datagram
    DoesNotFit,   // a text is longer than its field; nothing was built
    MacConflict,  // the last search that heard the MAC got two answers for it
    SocketFailed, // no socket could carry it
    Refused,      // the system refused the datagram (a firewall rule, for one)
    // Sent through a site's agent, which refused it or never answered; the
    // reason is the agent's (or the console's) in systemError.
    AgentRefused,
};

struct SendOutcome
{
    SendEnd status = SendEnd::DoesNotFit;
    // The system's words for SocketFailed and Refused.
    std::string systemError{};

    bool Sent() const { return status == SendEnd::Sent; }
};

// Plain English words for an outcome ("sent", "the system refused to send it:
// Operation not permitted").
std::string DescribeSendOutcome(const SendOutcome& outcome);

// `settings` is the target's 576-byte NetworkSettings block as it goes to the
// device (its reserved bytes as received).
SendOutcome SendSetNetwork(std::string_view targetMac,
                           std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                           const Credentials& credentials);
SendOutcome SendFactoryReset(std::string_view targetMac, const Credentials& credentials);
SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials);

} // namespace ostrell
