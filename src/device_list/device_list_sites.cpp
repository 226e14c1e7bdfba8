// The sites' rows: the console's picture put into the list in place, so that
// selection, sort and scroll stay while agents publish.
#include "device_list/cell_texts.h"
#include "device_list/device_list.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace ostrell {
namespace {

// A row's key, site and MAC text, viewed in place: every picture looks up
// every row, so the key must cost no allocation.
struct SiteKey
{
    std::string_view site;
    std::string_view mac;
    friend bool operator==(const SiteKey&, const SiteKey&) = default;
};

struct SiteKeyHash
{
    std::size_t operator()(const SiteKey& key) const
    {
        const std::size_t site = std::hash<std::string_view>{}(key.site);
        return site ^ (std::hash<std::string_view>{}(key.mac) + 0x9e3779b97f4a7c15U + (site << 6) +
                       (site >> 2));
    }
};

SiteKey KeyOf(const std::string& site, const DeviceInfo& device)
{
    return {site, device.MacAddressView()};
}

constexpr std::size_t kNotWanted = std::numeric_limits<std::size_t>::max();

RowState PresentState(RowState before)
{
    return before == RowState::New ? RowState::New : RowState::Current;
}

} // namespace

std::size_t DeviceList::ApplySiteDevices(std::span<const SiteListDevice> devices,
                                         bool anyLookBefore)
{
    std::unordered_map<SiteKey, std::size_t, SiteKeyHash> wanted;
    wanted.reserve(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        wanted.emplace(KeyOf(devices[i].site, devices[i].device), i);
    }
    // Each row's device in `devices`, looked up once for both passes below.
    std::vector<std::size_t> deviceOfRow(static_cast<std::size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row) {
        const DeviceListEntry& entry = At(row).entry;
        const auto found = wanted.find(KeyOf(entry.site, entry.device));
        deviceOfRow[Index(row)] = found == wanted.end() ? kNotWanted : found->second;
    }
    // Rows whose device is no longer reported, bottom up in runs.
    bool removed = false;
    for (int row = rowCount() - 1; row >= 0;) {
        if (deviceOfRow[Index(row)] != kNotWanted) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && deviceOfRow[Index(first - 1)] == kNotWanted) {
            --first;
        }
        RemoveRows(first, row);
        removed = true;
        row = first - 1;
    }
    std::erase(deviceOfRow, kNotWanted);

    std::vector<int> changed;
    std::vector<bool> listed(devices.size(), false);
    for (int row = 0; row < rowCount(); ++row) {
        Row& shown = At(row);
        const std::size_t i = deviceOfRow[Index(row)];
        listed[i] = true;
        const SiteListDevice& device = devices[i];
        const RowState state = device.present ? PresentState(shown.entry.state) : RowState::Stale;
        std::string& numberCell = shown.cells[static_cast<std::size_t>(Column::Number)];
        const bool renumbered = removed && numberCell != std::to_string(row + 1);
        const bool sameDevice = shown.entry.device == device.device;
        if (sameDevice && shown.entry.state == state && shown.entry.marks == device.marks &&
            !renumbered) {
            continue;
        }
        std::string number = removed ? std::to_string(row + 1) : numberCell;
        if (sameDevice) {
            // The cells come from the device alone: only what FillRow would
            // reset besides them.
            shown.entry.arrival = {};
        } else {
            FillRow(shown, device.device, row, false, {});
        }
        numberCell = std::move(number);
        shown.entry.state = state;
        shown.entry.marks = device.marks;
        changed.push_back(row);
    }

    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (!listed[i]) {
            added.push_back(i);
        }
    }
    const std::size_t room = static_cast<std::size_t>(std::max(0, m_rowBound - rowCount()));
    const std::size_t leftOut = added.size() > room ? added.size() - room : 0;
    added.resize(added.size() - leftOut);
    if (!added.empty()) {
        DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
        const int firstAdded = rowCount();
        observer.BeforeRowsAppended(firstAdded, firstAdded + static_cast<int>(added.size()) - 1);
        ReserveRows(m_rows.size() + added.size());
        for (const std::size_t i : added) {
            const SiteListDevice& device = devices[i];
            const int row = rowCount();
            Row& appended = m_rows.emplace_back();
            FillRow(appended, device.device, row, anyLookBefore, {});
            appended.entry.state = device.present ? appended.entry.state : RowState::Stale;
            appended.entry.marks = device.marks;
            appended.entry.site = device.site;
        }
        observer.AfterRowsAppended();
    }
    // The search's indexes know nothing of sites: rebuilt when next needed.
    m_indexesValid = false;
    ReportChanged(changed);
    return leftOut;
}

void DeviceList::BeginSiteLook()
{
    std::vector<int> changed;
    for (int row = 0; row < rowCount(); ++row) {
        if (At(row).entry.state == RowState::New) {
            At(row).entry.state = RowState::Current;
            changed.push_back(row);
        }
    }
    ReportChanged(changed);
}

void DeviceList::SortBySite(bool ascending)
{
    m_sort.RecordSite(ascending);
    std::vector<int> sortable = SortableRows();
    const std::vector<int> slots = sortable;
    std::stable_sort(sortable.begin(), sortable.end(), [&](int a, int b) {
        const std::string& first = At(a).entry.site;
        const std::string& second = At(b).entry.site;
        return ascending ? first < second : second < first;
    });
    PlaceSorted(slots, sortable);
}

bool DeviceList::SortBySiteClick()
{
    const bool ascending = m_sort.DirectionForSiteClick();
    SortBySite(ascending);
    return ascending;
}

} // namespace ostrell
