// The ids of the rows under one key of the list's indexes (one address, one
// MAC, one pair of texts): almost always one, kept without an allocation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ostrell {

class RowIds
{
public:
    void Add(int id)
    {
        if (m_first < 0) {
            m_first = id;
        } else {
            m_more.push_back(id);
        }
    }

    void Remove(int id)
    {
        if (m_first != id) {
            std::erase(m_more, id);
        } else if (m_more.empty()) {
            m_first = -1;
        } else {
            m_first = m_more.back();
            m_more.pop_back();
        }
    }

    bool empty() const { return m_first < 0; }
    std::size_t size() const { return m_first < 0 ? 0 : 1 + m_more.size(); }

    template <typename Visit> void ForEach(Visit visit) const
    {
        if (m_first < 0) {
            return;
        }
        visit(m_first);
        for (const int id : m_more) {
            visit(id);
        }
    }

private:
    int m_first = -1;
    std::vector<int> m_more;
};

} // namespace ostrell
