// The sites' rows: the console's picture put into the list in place, so that
// selection, sort and scroll stay while agents publish.
#include "device_list/cell_texts.h"
#include "device_list/device_list.h"
#include "device_list/site_answer.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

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

std::size_t HashOf(const SiteKey& key)
{
    const std::size_t site = std::hash<std::string_view>{}(key.site);
    return site ^ (std::hash<std::string_view>{}(key.mac) + 0x9e3779b97f4a7c15U + (site << 6) +
                   (site >> 2));
}

SiteKey KeyOf(const std::string& site, const DeviceInfo& device)
{
    return {site, device.MacAddressView()};
}

// The devices of one picture by key: open addressing in one flat array, as
// a node per device would cost an allocation each and a cache miss on
// every look-up. The first device of a key is the one found.
class WantedDevices
{
public:
    static constexpr std::size_t kNotWanted = std::numeric_limits<std::size_t>::max();

    explicit WantedDevices(std::span<const SiteListDevice> devices) : m_devices(devices)
    {
        std::size_t capacity = 16;
        while (capacity < devices.size() * 2) {
            capacity *= 2;
        }
        m_slots.assign(capacity, Slot{});
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const SiteKey key = KeyOf(devices[i].site, devices[i].device);
            const std::size_t hash = HashOf(key);
            Slot& slot = m_slots[SlotOf(key, hash)];
            if (slot.index == kNotWanted) {
                slot = {hash, i};
            }
        }
    }

    // The index of the key's device, or kNotWanted.
    std::size_t Find(const SiteKey& key) const { return m_slots[SlotOf(key, HashOf(key))].index; }

private:
    struct Slot
    {
        std::size_t hash = 0;
        std::size_t index = kNotWanted;
    };

    // The key's slot, or the empty one where it would go.
    std::size_t SlotOf(const SiteKey& key, std::size_t hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.index == kNotWanted ||
                (slot.hash == hash &&
                 KeyOf(m_devices[slot.index].site, m_devices[slot.index].device) == key)) {
                return at;
            }
        }
    }

    std::span<const SiteListDevice> m_devices;
    std::vector<Slot> m_slots;
};

constexpr std::size_t kNotWanted = WantedDevices::kNotWanted;

// The row's marks: the device's own, with its standing answer when it has
// one (few do, so only theirs are copied).
class MarksOfDevices
{
public:
    explicit MarksOfDevices(const SiteAnswerMarks& answers) : m_answers(answers) {}

    const DeviceMarks& Of(const SiteListDevice& device)
    {
        const DeviceMark* answer =
            m_answers.empty() ? nullptr
                              : m_answers.Find(device.site, device.device.MacAddressView());
        if (answer == nullptr) {
            return device.marks;
        }
        m_joined = device.marks;
        SetMark(m_joined, *answer);
        return m_joined;
    }

private:
    const SiteAnswerMarks& m_answers;
    DeviceMarks m_joined;
};

RowState PresentState(RowState before)
{
    return before == RowState::New ? RowState::New : RowState::Current;
}

} // namespace

std::size_t DeviceList::ApplySiteDevices(std::span<const SiteListDevice> devices,
                                         bool anyLookBefore, const SiteAnswerMarks& answers)
{
    const WantedDevices wanted(devices);
    MarksOfDevices marksOf(answers);
    // Each row's device in `devices`, looked up once for both passes below,
    // and whether its record is unchanged, seen while both records are in
    // the cache rather than fetched again later.
    std::vector<std::size_t> deviceOfRow(static_cast<std::size_t>(rowCount()));
    std::vector<char> sameDeviceOfRow(static_cast<std::size_t>(rowCount()), 0);
    for (int row = 0; row < rowCount(); ++row) {
        const DeviceListEntry& entry = At(row).entry;
        const std::size_t i = wanted.Find(KeyOf(entry.site, entry.device));
        deviceOfRow[Index(row)] = i;
        sameDeviceOfRow[Index(row)] = i != kNotWanted && entry.device == devices[i].device;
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
    if (removed) {
        std::size_t kept = 0;
        for (std::size_t at = 0; at < deviceOfRow.size(); ++at) {
            if (deviceOfRow[at] != kNotWanted) {
                deviceOfRow[kept] = deviceOfRow[at];
                sameDeviceOfRow[kept] = sameDeviceOfRow[at];
                ++kept;
            }
        }
        deviceOfRow.resize(kept);
        sameDeviceOfRow.resize(kept);
    }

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
        const bool sameDevice = sameDeviceOfRow[Index(row)] != 0;
        const DeviceMarks& marks = marksOf.Of(device);
        if (sameDevice && shown.entry.state == state && shown.entry.marks == marks && !renumbered) {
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
        shown.entry.marks = marks;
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
            appended.entry.marks = marksOf.Of(device);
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
