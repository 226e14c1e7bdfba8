// The list's sort column and direction, and how a header click chooses the
// direction of the next sort.
#pragma once

#include "device_list/device_list_columns.h"

#include <optional>

namespace ostrell {

class SortState
{
public:
    std::optional<Column> column() const { return m_column; } // none until the first sort
    bool ascending() const { return m_ascending; }
    // Sorted by the sites' column, which no device column is.
    bool site() const { return m_site; }

    // Clicking the sorted column again reverses the direction; another column
    // keeps the direction of the last sort (ascending before any sort).
    bool DirectionForClick(Column clickedColumn) const
    {
        return clickedColumn == m_column ? !m_ascending : m_ascending;
    }

    bool DirectionForSiteClick() const { return m_site ? !m_ascending : m_ascending; }

    void Record(Column column, bool ascending)
    {
        m_column = column;
        m_site = false;
        m_ascending = ascending;
    }
    void RecordSite(bool ascending)
    {
        m_column.reset();
        m_site = true;
        m_ascending = ascending;
    }

private:
    std::optional<Column> m_column;
    bool m_site = false;
    bool m_ascending = true;
};

} // namespace ostrell
