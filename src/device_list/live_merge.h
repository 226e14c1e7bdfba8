// A search merged into the list while it runs: the devices it keeps go in as
// they come, in batches, and its whole result at the end of the window, so
// that the list ends exactly as one MergeFound of that result would have left
// it (rows, numbers, order, states, marks). New rows go to the end as the
// one-pass merge puts them, sorted list or not: a New row is level with every
// row, so the end is its sorted place.
#pragma once

#include "device_list/device_list.h"
#include "discovery/search.h"

#include <cstddef>
#include <span>
#include <vector>

namespace ostrell {

class LiveMerge
{
public:
    // After BeginSearch, before the first batch. Every call of one search
    // passes the same `anySuccessfulSearchBefore`, as MergeFound takes it.
    void Start();

    // Devices the running search kept since the last batch, in arrival order.
    // Rows confirmed turn Current in place, new ones are appended; grey is
    // left to the end of the window.
    void MergeBatch(DeviceList& list, std::span<const FoundDevice> kept,
                    bool anySuccessfulSearchBefore);

    // The search's result: whatever the batches have not merged yet, then the
    // MAC conflicts, which only the whole result can tell. A result that ran
    // and found nothing leaves the list alone, as ever.
    void Finish(DeviceList& list, std::span<const FoundDevice> found,
                bool anySuccessfulSearchBefore);

    std::size_t merged() const { return m_merged.size(); }

private:
    // What the batches merged, to find where the result goes on from.
    std::vector<FoundDevice> m_merged;
};

} // namespace ostrell
