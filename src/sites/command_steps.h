// The steps a site's device commands share: finding the device a MAC names
// in a search (refused when it did not answer, is named twice by letter
// case, or answered in two ways), and searching again until sent changes
// show or the time is up.
#pragma once

#include "addressing/sent_change.h"
#include "sites/command_guard.h"
#include "sites/command_runner.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrell::sites {

// Why a command, or one device of a batch, gets nothing.
struct CommandRefused
{
    std::string reason;
};

// The device `mac` names in `result`; throws CommandRefused otherwise.
const FoundDevice& FindTarget(const SearchResult& result, const std::string& mac);

// The MACs of `changes` that did not show within `seconds`.
std::vector<std::string> WaitForChanges(const std::vector<SentChange>& changes, SegmentLink& link,
                                        std::uint32_t seconds,
                                        const std::function<Clock::time_point()>& now);

} // namespace ostrell::sites
