// The sites' rows: the console's picture put into the list in place, so that
// selection, sort and scroll stay while agents publish.
#include "device_list/cell_texts.h"
#include "device_list/device_list.h"
#include "device_list/site_answer.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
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

// Whether the parts name each site once and cover `count` devices in order.
bool CoverInOrder(std::span<const SiteListPart> parts, std::size_t count)
{
    std::size_t next = 0;
    std::vector<std::string_view> names;
    names.reserve(parts.size());
    for (const SiteListPart& part : parts) {
        if (part.first != next) {
            return false;
        }
        next += part.count;
        names.push_back(part.site);
    }
    std::ranges::sort(names);
    return next == count && std::ranges::adjacent_find(names) == names.end();
}

// How a row stands to the picture, worked out in one pass over the rows.
enum class RowMatch : std::uint8_t
{
    Gone,      // its device is no longer reported
    Untouched, // its site's revision is the one it was made from
    Same,      // its device's record is unchanged (seen by revision or compared)
    Changed,
};

struct RowOfPicture
{
    std::size_t device = kNotWanted;
    std::uint32_t part = 0;
    RowMatch match = RowMatch::Gone;
};

} // namespace

std::uint32_t DeviceList::SiteSlotOf(std::string_view site)
{
    const auto known = m_siteSlotOfName.find(site);
    if (known != m_siteSlotOfName.end()) {
        return known->second;
    }
    const auto slot = static_cast<std::uint32_t>(m_siteSlots.size());
    m_siteSlots.push_back({std::string(site), 0});
    m_siteSlotOfName.emplace(std::string(site), slot);
    return slot;
}

void DeviceList::ForgetSiteRevisions()
{
    for (SiteSlot& slot : m_siteSlots) {
        slot.revision = 0;
    }
}

void DeviceList::ForgetSiteRevisionOf(int row)
{
    const std::uint32_t slot = At(row).siteSlot;
    if (slot == kNoSiteSlot) {
        ForgetSiteRevisions();
    } else {
        m_siteSlots[slot].revision = 0;
    }
}

std::size_t DeviceList::ApplySiteDevices(std::span<const SiteListDevice> devices,
                                         bool anyLookBefore, const SiteAnswerMarks& answers)
{
    return ApplySiteDevices(devices, std::span<const SiteListPart>{}, anyLookBefore, answers);
}

std::size_t DeviceList::ApplySiteDevices(std::span<const SiteListDevice> devices,
                                         std::span<const SiteListPart> sites, bool anyLookBefore,
                                         const SiteAnswerMarks& answers)
{
    MarksOfDevices marksOf(answers);
    // Without parts to trust, one part of every device, whose revision is
    // never known: each row is looked up and compared.
    const SiteListPart everything{{}, 0, 0, devices.size()};
    const bool byPart = CoverInOrder(sites, devices.size()) && !sites.empty();
    const std::span<const SiteListPart> parts = byPart ? sites : std::span(&everything, 1);
    if (!byPart) {
        ForgetSiteRevisions();
    }
    constexpr std::uint32_t kNoPart = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> slotOfPart(parts.size(), kNoSiteSlot);
    std::vector<std::uint32_t> partOfSlot;
    if (byPart) {
        for (std::size_t p = 0; p < parts.size(); ++p) {
            slotOfPart[p] = SiteSlotOf(parts[p].site);
        }
        partOfSlot.assign(m_siteSlots.size(), kNoPart);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            partOfSlot[slotOfPart[p]] = static_cast<std::uint32_t>(p);
        }
    }
    const auto untouched = [&](std::size_t p) {
        return byPart && parts[p].revision != 0 &&
               m_siteSlots[slotOfPart[p]].revision == parts[p].revision;
    };
    // A part's devices by key, made only for a part that needs a look-up.
    std::vector<std::optional<WantedDevices>> wanted(parts.size());
    const auto findIn = [&](std::size_t p, const DeviceListEntry& entry) {
        if (!wanted[p]) {
            wanted[p].emplace(devices.subspan(parts[p].first, parts[p].count));
        }
        const std::size_t i = wanted[p]->Find(KeyOf(entry.site, entry.device));
        return i == kNotWanted ? kNotWanted : parts[p].first + i;
    };

    // Each row's device, looked up once for both passes below, and whether
    // its record is unchanged, seen while both records are in the cache
    // rather than fetched again later.
    std::vector<RowOfPicture> ofRow(static_cast<std::size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row) {
        Row& shown = At(row);
        RowOfPicture& match = ofRow[Index(row)];
        std::uint32_t p = 0;
        if (byPart) {
            if (shown.siteSlot == kNoSiteSlot) {
                shown.siteSlot = SiteSlotOf(shown.entry.site);
                partOfSlot.resize(m_siteSlots.size(), kNoPart);
            }
            p = partOfSlot[shown.siteSlot];
            if (p == kNoPart) {
                continue;
            }
        }
        const SiteListPart& part = parts[p];
        const std::size_t placed = part.first + shown.placeInSite;
        if (shown.placeInSite < part.count && untouched(p)) {
            match = {placed, p, RowMatch::Untouched};
        } else if (shown.placeInSite < part.count && shown.revision != 0 &&
                   devices[placed].revision == shown.revision) {
            match = {placed, p, RowMatch::Same};
        } else if (const std::size_t i = findIn(p, shown.entry); i != kNotWanted) {
            const bool same = shown.entry.device == devices[i].device;
            match = {i, p, same ? RowMatch::Same : RowMatch::Changed};
        }
    }
    // Rows whose device is no longer reported, bottom up in runs.
    bool removed = false;
    for (int row = rowCount() - 1; row >= 0;) {
        if (ofRow[Index(row)].match != RowMatch::Gone) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && ofRow[Index(first - 1)].match == RowMatch::Gone) {
            --first;
        }
        RemoveRows(first, row);
        removed = true;
        row = first - 1;
    }
    if (removed) {
        std::erase_if(ofRow,
                      [](const RowOfPicture& match) { return match.match == RowMatch::Gone; });
    }

    std::vector<int> changed;
    std::vector<bool> listed(devices.size(), false);
    for (int row = 0; row < rowCount(); ++row) {
        Row& shown = At(row);
        const RowOfPicture& match = ofRow[Index(row)];
        std::string& numberCell = shown.cells[static_cast<std::size_t>(Column::Number)];
        const bool renumbered = removed && numberCell != std::to_string(row + 1);
        if (match.match == RowMatch::Untouched && !renumbered) {
            continue;
        }
        const std::size_t i = match.device;
        listed[i] = true;
        const SiteListDevice& device = devices[i];
        const RowState state = device.present ? PresentState(shown.entry.state) : RowState::Stale;
        const bool sameDevice = match.match != RowMatch::Changed;
        shown.placeInSite = static_cast<std::uint32_t>(i - parts[match.part].first);
        const DeviceMarks& marks = marksOf.Of(device);
        if (sameDevice && shown.entry.state == state && shown.entry.marks == marks && !renumbered) {
            shown.revision = device.revision;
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
        shown.revision = device.revision;
        changed.push_back(row);
    }

    // The devices without a row, of the sites whose rows were looked at (an
    // untouched site's devices all have theirs).
    std::vector<std::size_t> added;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (untouched(p)) {
            continue;
        }
        for (std::size_t i = parts[p].first; i < parts[p].first + parts[p].count; ++i) {
            if (!listed[i]) {
                added.push_back(i);
            }
        }
    }
    const std::size_t room = static_cast<std::size_t>(std::max(0, m_rowBound - rowCount()));
    const std::size_t leftOut = added.size() > room ? added.size() - room : 0;
    const auto partOf = [&](std::size_t i) {
        return static_cast<std::size_t>(
                   std::ranges::upper_bound(parts, i, {}, &SiteListPart::first) - parts.begin()) -
               1;
    };
    // A site with a device left out has rows that its revision does not
    // describe: it is looked at in full next time.
    std::vector<bool> complete(parts.size(), true);
    for (std::size_t k = added.size() - leftOut; k < added.size(); ++k) {
        complete[partOf(added[k])] = false;
    }
    added.resize(added.size() - leftOut);
    if (!added.empty()) {
        DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
        const int firstAdded = rowCount();
        observer.BeforeRowsAppended(firstAdded, firstAdded + static_cast<int>(added.size()) - 1);
        ReserveRows(m_rows.size() + added.size());
        for (const std::size_t i : added) {
            const SiteListDevice& device = devices[i];
            const std::size_t p = partOf(i);
            const int row = rowCount();
            Row& appended = m_rows.emplace_back();
            FillRow(appended, device.device, row, anyLookBefore, {});
            appended.entry.state = device.present ? appended.entry.state : RowState::Stale;
            appended.entry.marks = marksOf.Of(device);
            appended.entry.site = device.site;
            appended.siteSlot = byPart ? slotOfPart[p] : kNoSiteSlot;
            appended.placeInSite = static_cast<std::uint32_t>(i - parts[p].first);
            appended.revision = device.revision;
        }
        observer.AfterRowsAppended();
    }
    for (std::size_t p = 0; p < parts.size() && byPart; ++p) {
        m_siteSlots[slotOfPart[p]].revision = complete[p] ? parts[p].revision : 0;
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
