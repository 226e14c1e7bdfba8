// The list's sort column and direction, and how a header click chooses the
// direction of the next sort.
#pragma once

namespace ostrell {

class SortState
{
public:
    int column() const { return m_column; } // -1 until the first sort
    bool ascending() const { return m_ascending; }

    // Clicking the sorted column again reverses the direction; another column
    // keeps the direction of the last sort (ascending before any sort).
    bool DirectionForClick(int clickedColumn) const
    {
        return clickedColumn == m_column ? !m_ascending : m_ascending;
    }

    void Record(int column, bool ascending)
    {
        m_column = column;
        m_ascending = ascending;
    }

private:
    int m_column = -1;
    bool m_ascending = true;
};

} // namespace ostrell
