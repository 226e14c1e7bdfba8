// The ids of the rows under one key of the list's indexes (one address, one
// MAC, one pair of texts): almost always one, kept without an allocation and
// in little more room than the id, since an index holds one per row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace ostrell {

class RowIds
{
public:
    RowIds() = default;
    RowIds(const RowIds& other)
        : m_first(other.m_first),
          m_more(other.m_more ? std::make_unique<std::vector<int>>(*other.m_more) : nullptr)
    {}
    RowIds& operator=(const RowIds& other)
    {
        if (this != &other) {
            m_first = other.m_first;
            m_more = other.m_more ? std::make_unique<std::vector<int>>(*other.m_more) : nullptr;
        }
        return *this;
    }
    RowIds(RowIds&&) noexcept = default;
    RowIds& operator=(RowIds&&) noexcept = default;
    ~RowIds() = default;

    void Add(int id)
    {
        if (m_first < 0) {
            m_first = id;
            return;
        }
        if (!m_more) {
            m_more = std::make_unique<std::vector<int>>();
        }
        m_more->push_back(id);
    }

    void Remove(int id)
    {
        if (m_first != id) {
            if (m_more) {
                std::erase(*m_more, id);
            }
        } else if (!m_more || m_more->empty()) {
            m_first = -1;
        } else {
            m_first = m_more->back();
            m_more->pop_back();
        }
    }

    bool empty() const { return m_first < 0; }
    std::size_t size() const { return m_first < 0 ? 0 : 1 + (m_more ? m_more->size() : 0); }

    template <typename Visit> void ForEach(Visit visit) const
    {
        if (m_first < 0) {
            return;
        }
        visit(m_first);
        if (m_more) {
            for (const int id : *m_more) {
                visit(id);
            }
        }
    }

private:
    int m_first = -1;
    std::unique_ptr<std::vector<int>> m_more;
};

} // namespace ostrell
