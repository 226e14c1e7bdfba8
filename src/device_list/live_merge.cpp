#include "device_list/live_merge.h"

#include <algorithm>
#include <string>

namespace ostrell {

void LiveMerge::Start()
{
    m_merged.clear();
}

void LiveMerge::MergeBatch(DeviceList& list, std::span<const FoundDevice> kept,
                           bool anySuccessfulSearchBefore)
{
    if (kept.empty()) {
        return;
    }
    // The MAC conflicts wait for the whole result: a second answer may come
    // at any time in the window.
    std::vector<DeviceInfo> devices;
    std::vector<ReplyArrival> arrivals;
    devices.reserve(kept.size());
    arrivals.reserve(kept.size());
    for (const FoundDevice& device : kept) {
        devices.push_back(device.device);
        arrivals.push_back(device.arrival);
    }
    list.MergeDevices(devices, anySuccessfulSearchBefore, arrivals);
    m_merged.insert(m_merged.end(), kept.begin(), kept.end());
}

void LiveMerge::Finish(DeviceList& list, std::span<const FoundDevice> found,
                       bool anySuccessfulSearchBefore)
{
    if (found.empty()) {
        m_merged.clear();
        return;
    }
    // The engine tells each kept device once, in the order of its result; so
    // the batches merged a leading part of it, and the rest goes in now as
    // the one-pass merge would have put it.
    const auto [mergedEnd, foundEnd] =
        std::ranges::mismatch(m_merged, found, [](const FoundDevice& a, const FoundDevice& b) {
            return a.device == b.device && a.arrival == b.arrival;
        });
    (void)mergedEnd;
    const auto rest = found.subspan(static_cast<std::size_t>(foundEnd - found.begin()));
    if (!rest.empty()) {
        list.MergeFound(rest, anySuccessfulSearchBefore);
    }
    std::vector<std::string> conflicts;
    for (const FoundDevice& device : found) {
        if (device.macConflict) {
            conflicts.push_back(device.device.MacAddress());
        }
    }
    list.MarkMacConflicts(conflicts);
    m_merged.clear();
}

} // namespace ostrell
