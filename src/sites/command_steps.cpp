#include "sites/command_steps.h"

#include "device_export/terminal_safe.h"
#include "device_list/change_confirmation.h"
#include "discovery/mac_lookup.h"

namespace ostrell::sites {

const FoundDevice& FindTarget(const SearchResult& result, const std::string& mac)
{
    if (!result.outcome.Ran()) {
        throw CommandRefused{"the search could not start: " +
                             DescribeSearchOutcome(result.outcome)};
    }
    const MacLookup lookup = LookUpMac(result.devices, mac);
    if (lookup.match == MacMatch::Ambiguous) {
        throw CommandRefused{"the MAC address '" + EscapedDeviceText(mac) +
                             "' matches several devices when letter case is ignored"};
    }
    if (lookup.match == MacMatch::NotFound) {
        throw CommandRefused{"no device with MAC address '" + EscapedDeviceText(mac) +
                             "' answered the search; nothing was sent"};
    }
    if (lookup.device->macConflict) {
        throw CommandRefused{EscapedDeviceText(mac) +
                             " answered differently (a MAC conflict): no command goes to it "
                             "until a search gets one consistent answer; nothing was sent"};
    }
    return *lookup.device;
}

std::vector<std::string> WaitForChanges(const std::vector<SentChange>& changes, SegmentLink& link,
                                        std::uint32_t seconds,
                                        const std::function<Clock::time_point()>& now)
{
    ChangeConfirmation confirmation;
    confirmation.Begin(changes);
    const Clock::time_point end = now() + std::chrono::seconds(seconds);
    while (!confirmation.WaitingMacs().empty() && now() < end) {
        confirmation.SearchStarted();
        const SearchResult result =
            link.Search([early = confirmation](const FoundDevice& found) mutable {
                early.Check({&found.device, 1});
                return early.WaitingMacs().empty();
            });
        if (!result.outcome.Ran()) {
            break;
        }
        std::vector<DeviceInfo> answers;
        for (const FoundDevice& found : result.devices) {
            answers.push_back(found.device);
        }
        confirmation.Check(answers);
    }
    return confirmation.WaitingMacs();
}

} // namespace ostrell::sites
