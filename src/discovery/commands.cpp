#include "discovery/commands.h"

#include "discovery/datagrams.h"
#include "discovery/socket_discover.h"

#include <span>

namespace ostrell {

bool SendSetNetwork(const char* targetMac, const char* userName, const char* password,
                    const std::uint8_t* networkSettings576)
{
    if (targetMac == nullptr || userName == nullptr || password == nullptr ||
        networkSettings576 == nullptr) {
        return false;
    }
    const auto datagram =
        BuildSetNetworkCommand(targetMac, userName, password,
                               std::span<const std::uint8_t, kNetworkSettingsSize>(
                                   networkSettings576, kNetworkSettingsSize));
    return datagram && Engine().SendCommand(*datagram);
}

bool SendFactoryReset(const char* targetMac, const char* userName, const char* password)
{
    if (targetMac == nullptr || userName == nullptr || password == nullptr) {
        return false;
    }
    const auto datagram = BuildFactoryResetCommand(targetMac, userName, password);
    return datagram && Engine().SendCommand(*datagram);
}

bool SendReboot(const char* targetMac, const char* userName, const char* password)
{
    if (targetMac == nullptr || userName == nullptr || password == nullptr) {
        return false;
    }
    const auto datagram = BuildRebootCommand(targetMac, userName, password);
    return datagram && Engine().SendCommand(*datagram);
}

} // namespace ostrell
