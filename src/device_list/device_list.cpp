#include "device_list/device_list.h"

#include "device_list/comparisons.h"
#include "discovery/mac_text.h"
#include "discovery/readings.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

namespace ostrell {
namespace {

// Bottom-up stable merge sort of row indices. Unlike std::stable_sort it is
// well defined for any comparison: texts without digits compare level with
// every number, which is no strict weak ordering.
template <typename Less> void MergeSortIndices(std::vector<int>& order, Less less)
{
    std::vector<int> scratch(order.size());
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t left = 0; left < order.size(); left += 2 * width) {
            const std::size_t middle = std::min(left + width, order.size());
            const std::size_t right = std::min(left + 2 * width, order.size());
            std::size_t a = left;
            std::size_t b = middle;
            std::size_t out = left;
            while (a < middle && b < right) {
                // Take from the right run only when it is strictly before: stable.
                scratch[out++] = less(order[b], order[a]) ? order[b++] : order[a++];
            }
            while (a < middle) {
                scratch[out++] = order[a++];
            }
            while (b < right) {
                scratch[out++] = order[b++];
            }
        }
        order.swap(scratch);
    }
}

// Sorts `rows` stably by the keys `keyOf` gives their texts, in the order
// `order` gives two keys, turned for a descending sort. Each key is worked out
// once per row rather than at every comparison.
template <typename Text, typename KeyOf, typename Order>
void SortByKeys(std::vector<int>& rows, int rowCount, Text text, KeyOf keyOf, Order order,
                int direction)
{
    using Key = decltype(keyOf(std::string_view()));
    std::vector<Key> keys(static_cast<std::size_t>(rowCount));
    for (const int row : rows) {
        keys[static_cast<std::size_t>(row)] = keyOf(text(row));
    }
    MergeSortIndices(rows, [&](int a, int b) {
        const int ascending =
            order(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
        return (direction > 0 ? ascending : -ascending) < 0;
    });
}

std::size_t CellIndex(Column column)
{
    return static_cast<std::size_t>(column);
}

} // namespace

const std::string& DeviceList::cell(int row, Column column) const
{
    return At(row).cells.at(CellIndex(column));
}

void DeviceList::RemoveRows(int first, int last)
{
    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsRemoved(first, last);
    m_rows.erase(Index(first), Index(last) + 1);
    observer.AfterRowsRemoved();
}

void DeviceList::RestoreRows(Snapshot snapshot)
{
    ForgetSiteRevisions();
    if (rowCount() > 0) {
        RemoveRows(0, rowCount() - 1);
    }
    m_indexesValid = false;
    if (snapshot.rows.empty()) {
        return;
    }
    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsAppended(0, static_cast<int>(snapshot.rows.size()) - 1);
    m_rows = std::move(snapshot.rows);
    // A snapshot's rows may name the sites of another list's table.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        m_rows[row].siteSlot = kNoSiteSlot;
    }
    observer.AfterRowsAppended();
}

void DeviceList::BeginSearch()
{
    ForgetSiteRevisions();
    EnsureIndexes();
    // From the bottom up, so each removal leaves the indices above it valid;
    // neighbouring Stale rows go in one removal.
    for (int row = rowCount() - 1; row >= 0;) {
        if (At(row).entry.state != RowState::Stale) {
            At(row).entry.state = RowState::Stale;
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && At(first - 1).entry.state == RowState::Stale) {
            --first;
        }
        for (int removed = first; removed <= row; ++removed) {
            UnindexRow(removed);
        }
        RemoveRows(first, row);
        row = first - 1;
    }
    // No row has answered yet, so no address is shared; the subnet marks
    // stay with the arrivals.
    m_holders.clear();
    m_sharedAddresses.clear();
    for (int row = 0; row < rowCount(); ++row) {
        Row& changed = At(row);
        changed.cells[CellIndex(Column::Number)] = std::to_string(row + 1);
        ClearMark(changed.entry.marks, MarkKind::AddressConflict);
        m_rowOfId[static_cast<std::size_t>(changed.id)] = row;
    }
    // The ids of deleted rows are holes; when they outnumber the rows, the
    // indexes start again from ids equal to the rows' places.
    if (m_rowOfId.size() > 2 * m_rows.size() + 1024) {
        m_indexesValid = false;
        EnsureIndexes();
    }
    if (rowCount() > 0 && m_observer) {
        m_observer->RowsChanged(0, rowCount() - 1);
    }
}

void DeviceList::ReportChanged(std::vector<int>& rows)
{
    if (!m_observer) {
        return;
    }
    // Run by run rather than first to last: a view, or a filter that looks
    // at every row told of, then does work for the rows changed, not for
    // the whole list between them.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) {
            ++last;
        }
        m_observer->RowsChanged(rows[first], rows[last]);
        first = last + 1;
    }
}

std::size_t DeviceList::KeyHash(std::string_view ip, std::string_view mac)
{
    const std::size_t ipHash = std::hash<std::string_view>{}(ip);
    return ipHash ^ (std::hash<std::string_view>{}(mac) + 0x9E3779B97F4A7C15ULL + (ipHash << 6) +
                     (ipHash >> 2));
}

int DeviceList::RowOf(int id) const
{
    return m_rowOfId[static_cast<std::size_t>(id)];
}

void DeviceList::EnsureIndexes()
{
    if (m_indexesValid) {
        return;
    }
    m_rowOfId.resize(m_rows.size());
    m_idsByKey.clear();
    m_holders.clear();
    m_sharedAddresses.clear();
    m_idsByMac.clear();
    m_macConflictIds.clear();
    ReserveIndexes(m_rows.size());
    for (int row = 0; row < rowCount(); ++row) {
        At(row).id = row;
        m_rowOfId[Index(row)] = row;
        IndexRow(row, At(row).entry.state != RowState::Stale);
    }
    m_indexesValid = true;
}

void DeviceList::IndexRow(int row, bool answered)
{
    const Row& indexed = At(row);
    m_idsByKey[KeyHash(indexed.cells[CellIndex(Column::IpAddress)],
                       indexed.cells[CellIndex(Column::MacAddress)])]
        .Add(indexed.id);
    IndexRowBeyondKey(row, answered);
}

void DeviceList::IndexRowBeyondKey(int row, bool answered)
{
    const Row& indexed = At(row);
    m_idsByMac[MacTextHash{}(indexed.entry.device.MacAddress())].Add(indexed.id);
    if (answered) {
        AddHolder(indexed);
    }
    if (HasMacConflict(row)) {
        m_macConflictIds.push_back(indexed.id);
    }
}

void DeviceList::UnindexRow(int row)
{
    const Row& removed = At(row);
    const auto forget = [id = removed.id](auto& index, std::size_t key) {
        const auto found = index.find(key);
        if (found != index.end()) {
            found->second.Remove(id);
            if (found->second.empty()) {
                index.erase(found);
            }
        }
    };
    forget(m_idsByKey, KeyHash(removed.cells[CellIndex(Column::IpAddress)],
                               removed.cells[CellIndex(Column::MacAddress)]));
    forget(m_idsByMac, MacTextHash{}(removed.entry.device.MacAddress()));
    std::erase(m_macConflictIds, removed.id);
    m_rowOfId[static_cast<std::size_t>(removed.id)] = -1;
}

void DeviceList::ReserveIndexes(std::size_t rows)
{
    // Grown in large steps: a merge of a few rows must not rehash a full index.
    const auto reserve = [rows](auto& index) {
        if (rows > index.bucket_count()) {
            index.reserve(std::max(rows, 2 * index.size()));
        }
    };
    reserve(m_idsByKey);
    reserve(m_idsByMac);
    reserve(m_holders);
}

void DeviceList::AddHolder(const Row& row)
{
    if (row.heldAddress == 0) {
        return;
    }
    RowIds& holders = m_holders[row.heldAddress];
    holders.Add(row.id);
    if (holders.size() == 2) {
        m_sharedAddresses.insert(row.heldAddress);
    }
}

bool DeviceList::MarkAnswered(int row)
{
    Row& answered = At(row);
    const bool wasStale = answered.entry.state == RowState::Stale;
    answered.entry.state = RowState::Current;
    if (!wasStale || answered.heldAddress == 0) {
        return false;
    }
    AddHolder(answered);
    return true;
}

namespace {

// Replaces the row's mark of `kind` by `mark` (or takes it off); true when
// that changed the marks.
bool ReplaceMark(DeviceMarks& marks, MarkKind kind, std::optional<DeviceMark> mark)
{
    if (!mark) {
        return ClearMark(marks, kind);
    }
    const auto present = std::ranges::find(marks, kind, &DeviceMark::kind);
    if (present != marks.end() && *present == *mark) {
        return false;
    }
    SetMark(marks, std::move(*mark));
    return true;
}

} // namespace

void DeviceList::RefreshConflicts(std::uint32_t address, std::vector<int>& changed)
{
    const auto found = m_holders.find(address);
    if (found == m_holders.end()) {
        return;
    }
    if (found->second.size() == 1) {
        // The usual case, quickly: one holder shares with nobody.
        found->second.ForEach([&](int id) {
            if (ClearMark(At(RowOf(id)).entry.marks, MarkKind::AddressConflict)) {
                changed.push_back(RowOf(id));
            }
        });
        return;
    }
    // The others are named top first.
    std::vector<int> holders;
    holders.reserve(found->second.size());
    found->second.ForEach([&](int id) { holders.push_back(RowOf(id)); });
    std::sort(holders.begin(), holders.end());
    std::vector<std::string_view> macs;
    macs.reserve(holders.size());
    for (const int row : holders) {
        macs.push_back(At(row).cells[CellIndex(Column::MacAddress)]);
    }
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const int row = holders[i];
        if (ReplaceMark(At(row).entry.marks, MarkKind::AddressConflict,
                        AddressConflictMark(macs[i], macs))) {
            changed.push_back(row);
        }
    }
}

void DeviceList::RefreshAddressMarks(std::span<const int> touched,
                                     std::span<const std::uint32_t> joined,
                                     std::vector<int>& changed)
{
    for (const int row : touched) {
        Row& refreshed = At(row);
        const MarkedDevice device{refreshed.cells[CellIndex(Column::IpAddress)],
                                  refreshed.cells[CellIndex(Column::MacAddress)],
                                  refreshed.entry.arrival,
                                  refreshed.entry.state != RowState::Stale};
        if (ReplaceMark(refreshed.entry.marks, MarkKind::WrongSubnet, WrongSubnetMark(device))) {
            changed.push_back(row);
        }
    }
    // An address held by one row is quick to look at again; a shared one
    // is worked out once however many of its holders joined.
    std::unordered_set<std::uint32_t> shared;
    for (const std::uint32_t address : joined) {
        if (!m_sharedAddresses.contains(address) || shared.insert(address).second) {
            RefreshConflicts(address, changed);
        }
    }
}

void DeviceList::RemapIndexes(const std::vector<int>& formerRow)
{
    if (!m_indexesValid) {
        return;
    }
    std::vector<int> newRow(formerRow.size());
    for (std::size_t row = 0; row < formerRow.size(); ++row) {
        newRow[Index(formerRow[row])] = static_cast<int>(row);
    }
    for (int& row : m_rowOfId) {
        if (row >= 0) {
            row = newRow[Index(row)];
        }
    }
    // The conflict texts name the others in their new order.
    std::vector<int> unused;
    for (const std::uint32_t address : m_sharedAddresses) {
        RefreshConflicts(address, unused);
    }
}

void DeviceList::SetRowMark(int row, DeviceMark mark)
{
    ForgetSiteRevisionOf(row);
    if (mark.kind == MarkKind::MacConflict && m_indexesValid && !HasMacConflict(row)) {
        m_macConflictIds.push_back(At(row).id);
    }
    SetMark(At(row).entry.marks, std::move(mark));
    if (m_observer) {
        m_observer->RowsChanged(row, row);
    }
}

void DeviceList::ClearRowMark(int row, MarkKind kind)
{
    ForgetSiteRevisionOf(row);
    if (kind == MarkKind::MacConflict) {
        std::erase(m_macConflictIds, At(row).id);
    }
    if (ClearMark(At(row).entry.marks, kind) && m_observer) {
        m_observer->RowsChanged(row, row);
    }
}

void DeviceList::MarkMacConflicts(std::span<const std::string> macs)
{
    ForgetSiteRevisions();
    EnsureIndexes();
    // A row that shows the MAC in other letters is the same MAC in conflict.
    const std::unordered_set<std::string, MacTextHash, MacTextEqual> conflicting(macs.begin(),
                                                                                 macs.end());
    std::vector<int> changed;
    std::vector<int> marked;
    for (const int id : m_macConflictIds) {
        const int row = RowOf(id);
        DeviceListEntry& entry = At(row).entry;
        if (entry.state == RowState::Stale || conflicting.contains(entry.device.MacAddress())) {
            marked.push_back(id);
        } else {
            ClearMark(entry.marks, MarkKind::MacConflict);
            changed.push_back(row);
        }
    }
    for (const std::string& mac : conflicting) {
        const auto ids = m_idsByMac.find(MacTextHash{}(mac));
        if (ids == m_idsByMac.end()) {
            continue;
        }
        ids->second.ForEach([&](int id) {
            const int row = RowOf(id);
            if (SameMacText(At(row).entry.device.MacAddress(), mac) && !HasMacConflict(row)) {
                SetMark(At(row).entry.marks, {MarkKind::MacConflict, {}});
                marked.push_back(id);
                changed.push_back(row);
            }
        });
    }
    m_macConflictIds = std::move(marked);
    ReportChanged(changed);
}

bool DeviceList::HasMacConflict(int row) const
{
    const DeviceMarks& rowMarks = marks(row);
    return std::ranges::any_of(
        rowMarks, [](const DeviceMark& mark) { return mark.kind == MarkKind::MacConflict; });
}

std::vector<HeldAddress> DeviceList::HeldAddresses() const
{
    std::vector<HeldAddress> held;
    held.reserve(m_rows.size());
    for (int row = 0; row < rowCount(); ++row) {
        held.push_back({cell(row, Column::IpAddress), cell(row, Column::MacAddress)});
    }
    return held;
}

std::string DeviceList::RowKey(const std::string& ip, const std::string& mac)
{
    // Length first, so that no two text pairs give the same key.
    return std::to_string(ip.size()) + ':' + ip + mac;
}

int DeviceList::FindRow(const std::string& ip, const std::string& mac,
                        std::span<const RowTexts> coming)
{
    EnsureIndexes();
    const auto found = m_idsByKey.find(KeyHash(ip, mac));
    if (found == m_idsByKey.end()) {
        return -1;
    }
    // The top row of these texts, as a scan from the top finds it.
    int top = -1;
    found->second.ForEach([&](int id) {
        const int row = RowOf(id);
        const bool listed = row < rowCount();
        const std::string& rowIp = listed ? At(row).cells[CellIndex(Column::IpAddress)]
                                          : coming[Index(row - rowCount())].ip;
        const std::string& rowMac = listed ? At(row).cells[CellIndex(Column::MacAddress)]
                                           : coming[Index(row - rowCount())].mac;
        if ((top < 0 || row < top) && rowIp == ip && rowMac == mac) {
            top = row;
        }
    });
    return top;
}

void DeviceList::FillRow(Row& row, const DeviceInfo& device, int index,
                         bool anySuccessfulSearchBefore, ReplyArrival arrival)
{
    for (const ColumnSpec& entry : kColumns) {
        row.cells[CellIndex(entry.column)] = CellText(device, entry.column, index + 1);
    }
    row.entry.state = anySuccessfulSearchBefore ? RowState::New : RowState::Current;
    row.entry.device = device;
    row.entry.arrival = arrival;
    row.entry.marks.clear();
    row.revision = 0;
    row.heldAddress = HeldAddressValue(row.cells[CellIndex(Column::IpAddress)]).value_or(0);
}

void DeviceList::ReserveRows(std::size_t count)
{
    m_rows.reserve(count);
}

int DeviceList::MergeDevice(const DeviceInfo& device, bool anySuccessfulSearchBefore,
                            ReplyArrival arrival)
{
    const std::span<const ReplyArrival> arrivals(&arrival, 1);
    const int before = rowCount();
    MergeDevices(std::span(&device, 1), anySuccessfulSearchBefore, arrivals);
    // The device's row is the one appended, else the one its texts name.
    if (rowCount() > before) {
        return before;
    }
    return FindRow(LocalText(device.IpAddress()), LocalText(device.MacAddress()));
}

template <typename DeviceAt>
std::size_t DeviceList::MergeAll(std::size_t count, DeviceAt deviceAt,
                                 bool anySuccessfulSearchBefore,
                                 std::span<const ReplyArrival> arrivals)
{
    ForgetSiteRevisions();
    const auto arrivalOf = [&arrivals](std::size_t i) {
        return i < arrivals.size() ? arrivals[i] : ReplyArrival{};
    };
    const int firstAdded = rowCount();
    // The devices to be appended, each with the id its row will have.
    std::vector<std::pair<std::size_t, int>> added;
    std::vector<std::pair<int, std::size_t>> confirmed;
    // The texts of the rows to be appended, whose keys are in the index
    // already, so that a repeat later in the result finds its row; and the
    // texts left out for the bound (a repeat counts once).
    std::vector<RowTexts> coming;
    std::unordered_set<std::string> leftOut;
    ReserveIndexes(m_rows.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        const DeviceInfo& device = deviceAt(i);
        std::string ip = LocalText(device.IpAddress());
        std::string mac = LocalText(device.MacAddress());
        const int found = FindRow(ip, mac, coming);
        if (found >= 0) {
            confirmed.emplace_back(found, i);
            continue;
        }
        if (static_cast<std::size_t>(rowCount()) + added.size() >=
            static_cast<std::size_t>(m_rowBound)) {
            leftOut.insert(RowKey(ip, mac));
            continue;
        }
        const int id = static_cast<int>(m_rowOfId.size());
        m_rowOfId.push_back(firstAdded + static_cast<int>(added.size()));
        m_idsByKey[KeyHash(ip, mac)].Add(id);
        added.emplace_back(i, id);
        coming.push_back({std::move(ip), std::move(mac)});
    }
    // The rows whose arrival or state changed, and the addresses that gained
    // an answered holder: only their marks can have changed.
    std::vector<int> touched;
    std::vector<std::uint32_t> joined;
    touched.reserve(added.size() + confirmed.size());
    if (!added.empty()) {
        DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
        observer.BeforeRowsAppended(firstAdded, firstAdded + static_cast<int>(added.size()) - 1);
        ReserveRows(m_rows.size() + added.size());
        for (const auto& [i, id] : added) {
            const int row = rowCount();
            Row& appended = m_rows.emplace_back();
            FillRow(appended, deviceAt(i), row, anySuccessfulSearchBefore, arrivalOf(i));
            appended.id = id;
            IndexRowBeyondKey(row, true);
            if (appended.heldAddress != 0) {
                joined.push_back(appended.heldAddress);
            }
            touched.push_back(row);
        }
        observer.AfterRowsAppended();
    }
    std::vector<int> changed;
    for (const auto& [row, i] : confirmed) {
        if (MarkAnswered(row)) {
            joined.push_back(At(row).heldAddress);
        }
        At(row).entry.arrival = arrivalOf(i);
        touched.push_back(row);
        changed.push_back(row);
    }
    RefreshAddressMarks(touched, joined, changed);
    ReportChanged(changed);
    return leftOut.size();
}

std::size_t DeviceList::MergeDevices(std::span<const DeviceInfo> devices,
                                     bool anySuccessfulSearchBefore,
                                     std::span<const ReplyArrival> arrivals)
{
    return MergeAll(
        devices.size(), [&](std::size_t i) -> const DeviceInfo& { return devices[i]; },
        anySuccessfulSearchBefore, arrivals);
}

std::size_t DeviceList::MergeFound(std::span<const FoundDevice> found,
                                   bool anySuccessfulSearchBefore)
{
    std::vector<ReplyArrival> arrivals;
    arrivals.reserve(found.size());
    std::vector<std::string> conflicts;
    for (const FoundDevice& device : found) {
        arrivals.push_back(device.arrival);
        if (device.macConflict) {
            conflicts.push_back(device.device.MacAddress());
        }
    }
    const std::size_t leftOut = MergeAll(
        found.size(), [&](std::size_t i) -> const DeviceInfo& { return found[i].device; },
        anySuccessfulSearchBefore, arrivals);
    MarkMacConflicts(conflicts);
    return leftOut;
}

void DeviceList::SortByColumn(Column column, bool ascending)
{
    if (!ColumnAt(ColumnIndex(column))) {
        throw std::out_of_range("device list column");
    }
    m_sort.Record(column, ascending);
    const int direction = ascending ? kSortAscending : kSortDescending;
    const std::size_t c = CellIndex(column);

    // New rows are level with every row, which no sort can honour for all
    // pairs at once by moving them. So they keep their places, and the other
    // rows are sorted stably into the remaining places: every pair that
    // compares unequal then ends up in its order.
    std::vector<int> sortable = SortableRows();
    const std::vector<int> slots = sortable;
    // Sortable rows are never level with each other (no New row, a
    // direction), so each comparison is the order of its sort keys.
    const auto text = [&](int row) -> const std::string& { return At(row).cells[c]; };
    switch (SpecOf(column).order) {
    case ColumnOrder::Address:
        SortByKeys(sortable, rowCount(), text, &AddressSortKey, &OrderAddressKeys, direction);
        break;
    case ColumnOrder::Number:
        SortByKeys(sortable, rowCount(), text, &NumberSortKey, &OrderNumberKeys, direction);
        break;
    case ColumnOrder::Text:
        SortByKeys(sortable, rowCount(), text, &TextSortKey, &OrderTextKeys, direction);
        break;
    }
    PlaceSorted(slots, sortable);
}

std::vector<int> DeviceList::SortableRows() const
{
    std::vector<int> sortable;
    for (int row = 0; row < rowCount(); ++row) {
        if (At(row).entry.state != RowState::New) {
            sortable.push_back(row);
        }
    }
    return sortable;
}

void DeviceList::PlaceSorted(const std::vector<int>& slots, const std::vector<int>& sorted)
{
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        order[Index(slots[i])] = sorted[i];
    }
    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsReordered();
    m_rows.Permute(order);
    RemapIndexes(order);
    observer.AfterRowsReordered(order);
}

bool DeviceList::SortByHeaderClick(Column column)
{
    const bool ascending = m_sort.DirectionForClick(column);
    SortByColumn(column, ascending);
    return ascending;
}

std::vector<DeviceInfo> DeviceList::ModifiableDevices(const std::vector<int>& rows) const
{
    // Selection order is the order of clicks; the dialog wants list order.
    std::vector<int> inListOrder = rows;
    std::sort(inListOrder.begin(), inListOrder.end());
    inListOrder.erase(std::unique(inListOrder.begin(), inListOrder.end()), inListOrder.end());
    std::vector<DeviceInfo> devices;
    for (const int row : inListOrder) {
        if (row >= 0 && row < rowCount() && state(row) != RowState::Stale) {
            devices.push_back(entry(row).device);
        }
    }
    return devices;
}

} // namespace ostrell
