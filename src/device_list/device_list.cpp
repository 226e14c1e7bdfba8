#include "device_list/device_list.h"

#include "device_list/comparisons.h"
#include "discovery/mac_text.h"
#include "discovery/readings.h"

#include <algorithm>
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
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    m_indexesValid = false;
    observer.AfterRowsRemoved();
}

void DeviceList::RestoreRows(Snapshot snapshot)
{
    if (rowCount() > 0) {
        RemoveRows(0, rowCount() - 1);
    }
    if (snapshot.rows.empty()) {
        return;
    }
    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsAppended(0, static_cast<int>(snapshot.rows.size()) - 1);
    m_rows = std::move(snapshot.rows);
    m_indexesValid = false;
    observer.AfterRowsAppended();
}

void DeviceList::BeginSearch()
{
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
        RemoveRows(first, row);
        row = first - 1;
    }
    // No row has answered yet, so no address is shared; the subnet marks
    // stay with the arrivals.
    m_holders.clear();
    for (int row = 0; row < rowCount(); ++row) {
        Row& changed = At(row);
        changed.cells[CellIndex(Column::Number)] = std::to_string(row + 1);
        ClearMark(changed.entry.marks, MarkKind::AddressConflict);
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

void DeviceList::EnsureIndexes()
{
    if (m_indexesValid) {
        return;
    }
    m_rowByKey.clear();
    m_holders.clear();
    m_rowsByMac.clear();
    m_macConflictRows.clear();
    m_rowByKey.reserve(m_rows.size());
    for (int row = 0; row < rowCount(); ++row) {
        IndexRow(row);
    }
    m_indexesValid = true;
}

void DeviceList::IndexRow(int row)
{
    const Row& indexed = At(row);
    // emplace keeps the first row of a key, as a scan from the top finds it.
    m_rowByKey.emplace(RowKey(indexed.cells[CellIndex(Column::IpAddress)],
                              indexed.cells[CellIndex(Column::MacAddress)]),
                       row);
    if (indexed.heldAddress != 0 && indexed.entry.state != RowState::Stale) {
        m_holders[indexed.heldAddress].push_back(row);
    }
    m_rowsByMac[indexed.entry.device.MacAddress()].push_back(row);
    if (HasMacConflict(row)) {
        m_macConflictRows.push_back(row);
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
    // Rows join an address's holders in any order; the list keeps them top first.
    std::vector<int>& holders = m_holders[answered.heldAddress];
    holders.insert(std::upper_bound(holders.begin(), holders.end(), row), row);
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
    const std::vector<int>& holders = found->second;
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
    std::vector<std::uint32_t> addresses(joined.begin(), joined.end());
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    for (const std::uint32_t address : addresses) {
        RefreshConflicts(address, changed);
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
    const auto remap = [&newRow](int& row) { row = newRow[static_cast<std::size_t>(row)]; };
    for (auto& [key, row] : m_rowByKey) {
        remap(row);
    }
    for (auto& [mac, rows] : m_rowsByMac) {
        std::ranges::for_each(rows, remap);
    }
    std::ranges::for_each(m_macConflictRows, remap);
    // The holders stay top first, and the conflict texts name the others in
    // their new order.
    std::vector<int> unused;
    for (auto& [address, rows] : m_holders) {
        std::ranges::for_each(rows, remap);
        std::sort(rows.begin(), rows.end());
        if (rows.size() > 1) {
            RefreshConflicts(address, unused);
        }
    }
}

void DeviceList::SetRowMark(int row, DeviceMark mark)
{
    if (mark.kind == MarkKind::MacConflict && m_indexesValid && !HasMacConflict(row)) {
        m_macConflictRows.push_back(row);
    }
    SetMark(At(row).entry.marks, std::move(mark));
    if (m_observer) {
        m_observer->RowsChanged(row, row);
    }
}

void DeviceList::ClearRowMark(int row, MarkKind kind)
{
    if (kind == MarkKind::MacConflict) {
        std::erase(m_macConflictRows, row);
    }
    if (ClearMark(At(row).entry.marks, kind) && m_observer) {
        m_observer->RowsChanged(row, row);
    }
}

void DeviceList::MarkMacConflicts(std::span<const std::string> macs)
{
    EnsureIndexes();
    // A row that shows the MAC in other letters is the same MAC in conflict.
    const std::unordered_set<std::string, MacTextHash, MacTextEqual> conflicting(macs.begin(),
                                                                                 macs.end());
    std::vector<int> changed;
    std::vector<int> marked;
    for (const int row : m_macConflictRows) {
        const DeviceListEntry& entry = At(row).entry;
        if (entry.state == RowState::Stale || conflicting.contains(entry.device.MacAddress())) {
            marked.push_back(row);
        } else {
            ClearMark(At(row).entry.marks, MarkKind::MacConflict);
            changed.push_back(row);
        }
    }
    for (const std::string& mac : conflicting) {
        const auto rows = m_rowsByMac.find(mac);
        if (rows == m_rowsByMac.end()) {
            continue;
        }
        for (const int row : rows->second) {
            if (!HasMacConflict(row)) {
                SetMark(At(row).entry.marks, {MarkKind::MacConflict, {}});
                marked.push_back(row);
                changed.push_back(row);
            }
        }
    }
    m_macConflictRows = std::move(marked);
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
    for (const RowBox& row : m_rows) {
        held.push_back(
            {row->cells[CellIndex(Column::IpAddress)], row->cells[CellIndex(Column::MacAddress)]});
    }
    return held;
}

std::string DeviceList::RowKey(const std::string& ip, const std::string& mac)
{
    // Length first, so that no two text pairs give the same key.
    return std::to_string(ip.size()) + ':' + ip + mac;
}

int DeviceList::FindRow(const std::string& ip, const std::string& mac)
{
    EnsureIndexes();
    const auto found = m_rowByKey.find(RowKey(ip, mac));
    return found == m_rowByKey.end() ? -1 : found->second;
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
    row.heldAddress = HeldAddressValue(row.cells[CellIndex(Column::IpAddress)]).value_or(0);
}

void DeviceList::ReserveRows(std::size_t count)
{
    // Geometric growth, so that searches that each add a few rows do not copy
    // the whole list every time.
    if (count > m_rows.capacity()) {
        m_rows.reserve(std::max(count, 2 * m_rows.capacity()));
    }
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
    const auto arrivalOf = [&arrivals](std::size_t i) {
        return i < arrivals.size() ? arrivals[i] : ReplyArrival{};
    };
    const int firstAdded = rowCount();
    std::vector<std::size_t> added;
    std::vector<std::pair<int, std::size_t>> confirmed;
    // Row keys left out for the bound: a repeat of one is not counted again.
    std::unordered_set<std::string> leftOut;
    for (std::size_t i = 0; i < count; ++i) {
        const DeviceInfo& device = deviceAt(i);
        const std::string ip = LocalText(device.IpAddress());
        const std::string mac = LocalText(device.MacAddress());
        // Rows to be added for earlier devices of this result are in the index already.
        const int found = FindRow(ip, mac);
        if (found >= 0) {
            confirmed.emplace_back(found, i);
            continue;
        }
        if (static_cast<std::size_t>(rowCount()) + added.size() >=
            static_cast<std::size_t>(m_rowBound)) {
            leftOut.insert(RowKey(ip, mac));
            continue;
        }
        m_rowByKey.emplace(RowKey(ip, mac), firstAdded + static_cast<int>(added.size()));
        added.push_back(i);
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
        for (const std::size_t i : added) {
            const int row = rowCount();
            Row& appended = *m_rows.emplace_back();
            FillRow(appended, deviceAt(i), row, anySuccessfulSearchBefore, arrivalOf(i));
            // Its key went into the index above.
            m_rowsByMac[appended.entry.device.MacAddress()].push_back(row);
            if (appended.heldAddress != 0) {
                m_holders[appended.heldAddress].push_back(row);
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
    std::vector<int> sortable;
    for (int row = 0; row < rowCount(); ++row) {
        if (At(row).entry.state != RowState::New) {
            sortable.push_back(row);
        }
    }
    std::vector<int> slots = sortable;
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
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        order[Index(slots[i])] = sortable[i];
    }

    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsReordered();
    // In place, one cycle of the permutation at a time: no second copy of
    // the rows.
    std::vector<bool> placed(m_rows.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || Index(order[start]) == start) {
            continue;
        }
        RowBox held = std::move(m_rows[start]);
        std::size_t slot = start;
        while (Index(order[slot]) != start) {
            m_rows[slot] = std::move(m_rows[Index(order[slot])]);
            placed[slot] = true;
            slot = Index(order[slot]);
        }
        m_rows[slot] = std::move(held);
        placed[slot] = true;
    }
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
