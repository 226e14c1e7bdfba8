#include "discovery/commands.h"

#include "discovery/datagrams.h"
#include "discovery/socket_discover.h"
#include "platform/secure_wipe.h"

#include <optional>
#include <span>

namespace ostrell {
namespace {

// Sends a built command, then wipes it: it carries the password.
template <typename Datagram>
SendOutcome SendAndWipe(std::optional<Datagram>& datagram, std::string_view targetMac)
{
    if (!datagram) {
        return {};
    }
    const SendOutcome outcome = Engine().SendCommand(*datagram, targetMac);
    platform::SecureWipe(*datagram);
    return outcome;
}

} // namespace

SendOutcome TrySendSetNetwork(const char* targetMac, const char* userName, const char* password,
                              const std::uint8_t* networkSettings576)
{
    if (targetMac == nullptr || userName == nullptr || password == nullptr ||
        networkSettings576 == nullptr) {
        return {};
    }
    auto datagram = BuildSetNetworkCommand(targetMac, userName, password,
                                           std::span<const std::uint8_t, kNetworkSettingsSize>(
                                               networkSettings576, kNetworkSettingsSize));
    return SendAndWipe(datagram, targetMac);
}

SendOutcome TrySendFactoryReset(const char* targetMac, const char* userName, const char* password)
{
    if (targetMac == nullptr || userName == nullptr || password == nullptr) {
        return {};
    }
    auto datagram = BuildFactoryResetCommand(targetMac, userName, password);
    return SendAndWipe(datagram, targetMac);
}

SendOutcome TrySendReboot(const char* targetMac, const char* userName, const char* password)
{
    if (targetMac == nullptr || userName == nullptr || password == nullptr) {
        return {};
    }
    auto datagram = BuildRebootCommand(targetMac, userName, password);
    return SendAndWipe(datagram, targetMac);
}

bool SendSetNetwork(const char* targetMac, const char* userName, const char* password,
                    const std::uint8_t* networkSettings576)
{
    return TrySendSetNetwork(targetMac, userName, password, networkSettings576).sent;
}

bool SendFactoryReset(const char* targetMac, const char* userName, const char* password)
{
    return TrySendFactoryReset(targetMac, userName, password).sent;
}

bool SendReboot(const char* targetMac, const char* userName, const char* password)
{
    return TrySendReboot(targetMac, userName, password).sent;
}

std::string DescribeSendOutcome(const SendOutcome& outcome)
{
    if (outcome.sent) {
        return "sent";
    }
    if (outcome.macConflict) {
        return "the last search that heard this MAC address got two different answers for it "
               "(a MAC conflict); search again";
    }
    if (outcome.systemError.empty()) {
        return "an argument is missing or does not fit its field";
    }
    return "the system refused to send it: " + outcome.systemError;
}

} // namespace ostrell
