// The counters of a search for --stats and the doctor: in words for people,
// or one line of JSON for scripts (the last line on standard error).
#pragma once

#include "discovery/search_counters.h"

#include <string>

namespace ostrell::cli {

// Lines such as "lab-a: received 662, kept 20, passed over 642 (wrong size
// 282, ...)", each ending in a newline; reasons with no datagram are left out.
std::string FormatSearchStatsWords(const SearchCounters& counters);

// {"requests":[...],"interfaces":[...]} on one line, every reason present.
std::string FormatSearchStatsJson(const SearchCounters& counters);

} // namespace ostrell::cli
