// The addresses the devices of the main window's list hold, for the question
// before a change gives a device an address another listed device holds.
#pragma once

#include "addressing/batch_assignment.h"
#include "discovery/device_info.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// One listed device: its IP text and MAC text as the list shows them.
struct HeldAddress
{
    std::string ip;
    std::string mac;

    friend bool operator==(const HeldAddress&, const HeldAddress&) = default;
};

// The address an IP text holds: the classic reading, nullopt for a text that
// is no address and for 0.0.0.0 (a device without an address holds none).
std::optional<std::uint32_t> HeldAddressValue(std::string_view ip);

// The MAC texts of the listed devices, other than the one with MAC text
// `mac`, that hold `ip` (the same address by the classic reading; a text
// that is no address, and 0.0.0.0, is held by none).
std::vector<std::string> HoldersOf(std::span<const HeldAddress> listed, const std::string& ip,
                                   const std::string& mac);

// One line per device that `assignment` would give an address another listed
// device holds: "address (MAC, MAC)", each MAC text as the window shows it
// (IsolatedDeviceText). Devices the run gives new addresses do not count as
// holding their present ones.
std::vector<std::string> BatchAddressesHeld(std::span<const HeldAddress> listed,
                                            std::span<const DeviceInfo> devices,
                                            const BatchAssignment& assignment);

} // namespace ostrell
