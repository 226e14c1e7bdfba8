#include "discovery/commands.h"

#include "discovery/datagrams.h"
#include "discovery/socket_discover.h"
#include "platform/secure_wipe.h"

#include <optional>

namespace ostrell {
namespace {

// Sends a built command, then wipes it: it carries the password.
template <typename Datagram>
SendOutcome SendAndWipe(std::optional<Datagram>& datagram, std::string_view targetMac)
{
    // The builder gives no datagram when a text does not fit. The default outcome already has the
    // status DoesNotFit, so nothing is sent.
    if (!datagram) {
        return {};
    }
    const SendOutcome outcome = Engine().SendCommand(*datagram, targetMac);
    // Wiped whether or not the send succeeded. The datagram comes in by reference, so the caller's
    // own object is cleared and not a copy; an early return before this line would leave the
    // password in memory.
    platform::SecureWipe(*datagram);
    return outcome;
}

} // namespace

SendOutcome SendSetNetwork(std::string_view targetMac,
                           std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                           const Credentials& credentials)
{
    auto datagram =
        BuildSetNetworkCommand(targetMac, credentials.userName, credentials.password, settings);
    return SendAndWipe(datagram, targetMac);
}

SendOutcome SendFactoryReset(std::string_view targetMac, const Credentials& credentials)
{
    auto datagram = BuildFactoryResetCommand(targetMac, credentials.userName, credentials.password);
    return SendAndWipe(datagram, targetMac);
}

SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials)
{
    auto datagram = BuildRebootCommand(targetMac, credentials.userName, credentials.password);
    return SendAndWipe(datagram, targetMac);
}

std::string DescribeSendOutcome(const SendOutcome& outcome)
{
    switch (outcome.status) {
    case SendEnd::Sent:
        return "sent";
    case SendEnd::DoesNotFit:
        return "a user name, password or MAC address is longer than its field";
    case SendEnd::MacConflict:
        return "the last search that heard this MAC address got two different answers for it "
               "(a MAC conflict); search again";
    case SendEnd::AgentRefused:
        return "the site's agent did not send it: " + outcome.systemError;
    case SendEnd::SocketFailed:
    case SendEnd::Refused:
        break;
    }
    return "the system refused to send it: " + outcome.systemError;
}

} // namespace ostrell
