// What the notice line under the device list says, decided without a window:
// how many rows a filter shows, and how many sent changes the devices'
// answers confirm with the devices still waited for. Empty: the line hides.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ostrell {

struct FilterCount
{
    int shown = 0;
    int total = 0;
};

struct NoticeState
{
    std::optional<FilterCount> filter; // while a filter text is in use
    std::size_t changes = 0;           // sent changes being followed
    std::size_t confirmed = 0;
    // MAC texts (UTF-8) of the unconfirmed ones, as the window shows device
    // texts (IsolatedDeviceText).
    std::vector<std::string> waiting;
};

// UTF-8, in the current language.
std::string NoticeText(const NoticeState& state);

} // namespace ostrell
