// The sites' rows: the console's picture put into the list in place, so that
// selection, sort and scroll stay while agents publish.
#include "device_list/cell_texts.h"
#include "device_list/device_list.h"

#include <algorithm>
#include <unordered_map>

namespace ostrell {
namespace {

std::string SiteKey(const std::string& site, const std::string& mac)
{
    return std::to_string(site.size()) + ':' + site + mac;
}

RowState PresentState(RowState before)
{
    return before == RowState::New ? RowState::New : RowState::Current;
}

} // namespace

std::size_t DeviceList::ApplySiteDevices(std::span<const SiteListDevice> devices,
                                         bool anyLookBefore)
{
    std::unordered_map<std::string, std::size_t> wanted;
    wanted.reserve(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        wanted.emplace(SiteKey(devices[i].site, devices[i].device.MacAddress()), i);
    }
    // Rows whose device is no longer reported, bottom up in runs.
    bool removed = false;
    for (int row = rowCount() - 1; row >= 0;) {
        const DeviceListEntry& entry = At(row).entry;
        if (wanted.contains(SiteKey(entry.site, entry.device.MacAddress()))) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0) {
            const DeviceListEntry& above = At(first - 1).entry;
            if (wanted.contains(SiteKey(above.site, above.device.MacAddress()))) {
                break;
            }
            --first;
        }
        RemoveRows(first, row);
        removed = true;
        row = first - 1;
    }

    std::vector<int> changed;
    std::vector<bool> listed(devices.size(), false);
    for (int row = 0; row < rowCount(); ++row) {
        Row& shown = At(row);
        const std::size_t i = wanted.at(SiteKey(shown.entry.site, shown.entry.device.MacAddress()));
        listed[i] = true;
        const SiteListDevice& device = devices[i];
        const RowState state = device.present ? PresentState(shown.entry.state) : RowState::Stale;
        const std::string number = removed ? std::to_string(row + 1)
                                           : shown.cells[static_cast<std::size_t>(Column::Number)];
        if (shown.entry.device == device.device && shown.entry.state == state &&
            shown.entry.marks == device.marks &&
            shown.cells[static_cast<std::size_t>(Column::Number)] == number) {
            continue;
        }
        FillRow(shown, device.device, row, false, {});
        shown.cells[static_cast<std::size_t>(Column::Number)] = number;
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
