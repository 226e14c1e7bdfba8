// What the status label beside the progress bar says, decided from the search
// state alone, so the rule is tested without a window.
#pragma once

#include <cstdint>
#include <string>

namespace ostrell {

enum class SearchPhase
{
    NotStarted, // no search since the window opened: the label stays empty
    Searching,
    Finished
};

struct SearchStatus
{
    SearchPhase phase = SearchPhase::NotStarted;
    std::uint32_t found = 0;  // devices of the latest finished search
    bool filledBound = false; // it kept as many records as it had room for
    // While searching: the devices the running search has kept so far, as
    // they appear in the list.
    std::uint32_t keptSoFar = 0;
};

// In the current language: nothing before the first search, the searching
// text while one runs (with the count kept so far once there is one), then the count found (with
// the notice that the bound was reached) or the no-device text.
std::u16string StatusText(const SearchStatus& status);

} // namespace ostrell
