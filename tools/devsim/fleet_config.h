// Fleets described in a JSON file, for users who want particular devices:
//
//   {"devices": [{"name": "前台摄像机", "ip": "198.18.1.50", "mac": "02:00:00:00:00:01",
//                 "dhcp": 0, "web_port": 8080, "password": "secret"}, ...]}
//
// Every key is optional; a missing one keeps the value that the generator
// would give the device at that position. Unknown keys are errors, so a typo
// does not go unnoticed.
#pragma once

#include "fleet_generator.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::devsim {

std::optional<std::vector<SimulatedDevice>>
ParseFleetConfig(const std::string& jsonText, const FleetOptions& defaults, std::string& error);

// Room for tens of thousands of devices with every key given; a larger file
// (a device file such as /dev/zero, too) is refused rather than read on.
inline constexpr std::size_t kMaxFleetFileBytes = 16 * 1024 * 1024;

std::optional<std::vector<SimulatedDevice>>
LoadFleetConfig(const std::string& path, const FleetOptions& defaults, std::string& error);

} // namespace ostrell::devsim
