#include "main_window/device_list.h"

#include "discovery/readings.h"
#include "main_window/comparisons.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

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

std::size_t CellIndex(Column column)
{
    return static_cast<std::size_t>(column);
}

} // namespace

const std::string& DeviceList::cell(int row, Column column) const
{
    return m_rows.at(Index(row)).cells.at(static_cast<std::size_t>(column));
}

void DeviceList::RemoveRows(int first, int last)
{
    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsRemoved(first, last);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    observer.AfterRowsRemoved();
}

void DeviceList::BeginSearch()
{
    // From the bottom up, so each removal leaves the indices above it valid;
    // neighbouring Stale rows go in one removal.
    for (int row = rowCount() - 1; row >= 0;) {
        if (m_rows[Index(row)].entry.state != RowState::Stale) {
            m_rows[Index(row)].entry.state = RowState::Stale;
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && m_rows[Index(first - 1)].entry.state == RowState::Stale) {
            --first;
        }
        RemoveRows(first, row);
        row = first - 1;
    }
    for (int row = 0; row < rowCount(); ++row) {
        m_rows[Index(row)].cells[CellIndex(Column::Number)] = std::to_string(row + 1);
    }
    if (rowCount() > 0 && m_observer) {
        m_observer->RowsChanged(0, rowCount() - 1);
    }
}

int DeviceList::MergeDevice(const DeviceInfo& device, bool anySuccessfulSearchBefore)
{
    // A device is known by the IP and MAC texts its row shows.
    const std::string ip = LocalText(device.IpAddress());
    const std::string mac = LocalText(device.MacAddress());
    for (int row = 0; row < rowCount(); ++row) {
        Row& candidate = m_rows[Index(row)];
        if (candidate.cells[CellIndex(Column::MacAddress)] == mac &&
            candidate.cells[CellIndex(Column::IpAddress)] == ip) {
            candidate.entry.state = RowState::Current;
            if (m_observer) {
                m_observer->RowsChanged(row, row);
            }
            return row;
        }
    }
    const int row = rowCount();
    Row added;
    for (const ColumnSpec& spec : kColumns) {
        added.cells[CellIndex(spec.column)] = CellText(device, spec.column, row + 1);
    }
    added.entry.state = anySuccessfulSearchBefore ? RowState::New : RowState::Current;
    added.entry.device = device;
    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsAppended(row, row);
    m_rows.push_back(std::move(added));
    observer.AfterRowsAppended();
    return row;
}

void DeviceList::SortByColumn(Column column, bool ascending)
{
    if (!ColumnAt(ColumnIndex(column))) {
        throw std::out_of_range("device list column");
    }
    m_sort.Record(column, ascending);
    const RowComparison compare = ComparisonFor(column);
    const int direction = ascending ? kSortAscending : kSortDescending;
    const std::size_t c = CellIndex(column);

    // New rows are level with every row, which no sort can honour for all
    // pairs at once by moving them. So they keep their places, and the other
    // rows are sorted stably into the remaining places: every pair that
    // compares unequal then ends up in its order.
    std::vector<int> sortable;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_rows[Index(row)].entry.state != RowState::New) {
            sortable.push_back(row);
        }
    }
    std::vector<int> slots = sortable;
    MergeSortIndices(sortable, [&](int a, int b) {
        const Row& first = m_rows[Index(a)];
        const Row& second = m_rows[Index(b)];
        return compare(first.cells[c], &first.entry, second.cells[c], &second.entry, direction) < 0;
    });
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        order[Index(slots[i])] = sortable[i];
    }

    DeviceListObserver& observer = m_observer ? *m_observer : m_noObserver;
    observer.BeforeRowsReordered();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const int former : order) {
        sorted.push_back(std::move(m_rows[Index(former)]));
    }
    m_rows.swap(sorted);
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
