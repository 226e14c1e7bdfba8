// The last search's counters in the current language, for the status
// label's tooltip: the requests per address, then per interface what came
// in, what was kept and why the rest was passed over. Plain UTF-8 lines;
// empty when there is nothing to tell (no search ran yet).
#pragma once

#include "discovery/search_counters.h"

#include <string>

namespace ostrell {

std::string SearchCountersText(const SearchCounters& counters);

} // namespace ostrell
