// A command that went out to a device, with what the device's next answer
// shows once it took: the addresses and DHCP sent by set-network, the
// factory values after a reset, and for a reboot an answer at all.
#pragma once

#include "discovery/device_info.h"

#include <string>

namespace ostrell {

enum class ChangeKind
{
    SetNetwork,
    FactoryReset,
    Reboot
};

struct SentChange
{
    ChangeKind kind = ChangeKind::Reboot;
    std::string mac; // the MAC text the command named
    bool dhcp = false;
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string primaryDns;
    std::string secondaryDns;

    friend bool operator==(const SentChange&, const SentChange&) = default;
};

// From the record whose network settings were sent.
SentChange SetNetworkChange(const DeviceInfo& sent);
SentChange FactoryResetChange(const std::string& mac);
SentChange RebootChange(const std::string& mac);

// Whether `answer` (a search reply of the same MAC) shows the change. With
// DHCP sent on, the addresses are the DHCP server's choice: only DHCP counts.
bool AnswerShowsChange(const SentChange& change, const DeviceInfo& answer);

} // namespace ostrell
