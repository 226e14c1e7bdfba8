// Finding a device of a search result by the MAC address a user typed.
#pragma once

#include "discovery/device_info.h"

#include <span>
#include <string>
#include <string_view>

namespace ostrell::cli {

// The device whose MAC text equals `mac`; when none does exactly, the one
// device whose MAC text equals it ignoring ASCII letter case. CliError when no
// device (or more than one, ignoring case) matches.
const DeviceInfo& FindDevice(std::span<const DeviceInfo> devices, std::string_view mac);

// CliError when the last search heard `targetMac` in two different ways
// (`conflicts`): no command may go to it.
void RefuseMacConflict(std::span<const std::string> conflicts, std::string_view targetMac);

} // namespace ostrell::cli
