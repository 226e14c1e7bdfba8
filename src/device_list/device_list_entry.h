// The data behind one row of the device list: whether the latest search
// confirmed the device, the record the row was created from, where the
// device last answered and the row's marks.
#pragma once

#include "device_list/device_marks.h"
#include "discovery/device_info.h"
#include "discovery/search.h"

#include <cstdint>
#include <string>

namespace ostrell {

enum class RowState : std::uint32_t
{
    Current = 0, // answered the latest search, or added by the first one that found devices
    New = 1,     // added by the latest search after an earlier one had found devices
    Stale = 2,   // has not answered since Search was last pressed
};

struct DeviceListEntry
{
    RowState state = RowState::Current;
    DeviceInfo device; // as it was when the row was created; never refreshed
    // The local address the device answered the latest search on (where its
    // commands go out); unknown when the search did not say.
    ReplyArrival arrival;
    DeviceMarks marks;
    // The site whose agent reported the device; empty for a local search's.
    std::string site{};
};

// Text colour of a row in each state; the background is always white.
struct RowColour
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const RowColour&, const RowColour&) = default;
};

constexpr RowColour kRowBackground{255, 255, 255};

constexpr RowColour StateColour(RowState state)
{
    switch (state) {
    case RowState::New:
        return {255, 0, 0};
    case RowState::Stale:
        return {128, 128, 128};
    case RowState::Current:
        break;
    }
    return {0, 0, 0};
}

} // namespace ostrell
