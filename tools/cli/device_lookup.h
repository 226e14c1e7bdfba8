// Finding a device of a search result by the MAC address a user typed.
#pragma once

#include "discovery/search.h"

#include <span>
#include <string_view>

namespace ostrell::cli {

// The device whose MAC text equals `mac`; when none does exactly, the one
// device whose MAC text equals it ignoring ASCII letter case. CliError when no
// device (or more than one, ignoring case) matches.
const FoundDevice& FindDevice(std::span<const FoundDevice> found, std::string_view mac);

// CliError when the search heard `target`'s MAC in two different ways: no
// command may go to it.
void RefuseMacConflict(const FoundDevice& target);

} // namespace ostrell::cli
