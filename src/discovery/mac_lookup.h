// Which device of a search a command's MAC text names: the exact text first,
// else the one device whose MAC matches with letter case ignored. Two such
// devices make the text ambiguous: nothing is sent then. The command-line
// tool and the site agent look devices up by this one rule.
#pragma once

#include "discovery/search.h"

#include <span>
#include <string_view>

namespace ostrell {

enum class MacMatch
{
    Found,
    NotFound,
    Ambiguous, // several devices match when letter case is ignored
};

struct MacLookup
{
    MacMatch match = MacMatch::NotFound;
    const FoundDevice* device = nullptr; // for Found: an element of the searched span
};

MacLookup LookUpMac(std::span<const FoundDevice> found, std::string_view mac);

} // namespace ostrell
