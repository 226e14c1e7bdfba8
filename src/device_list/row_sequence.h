// Rows in list order whose storage never moves: they live in blocks, and the
// order is a vector of pointers, so growing, sorting and deleting move
// pointers rather than rows of a few kilobytes, and a deleted row's place
// takes the next row appended. A copy copies the rows, in order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ostrell {

template <typename Row> class RowSequence
{
public:
    RowSequence() = default;
    RowSequence(const RowSequence& other)
    {
        m_order.reserve(other.size());
        for (const Row* row : other.m_order) {
            emplace_back() = *row;
        }
    }
    RowSequence& operator=(const RowSequence& other)
    {
        if (this != &other) {
            RowSequence copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    RowSequence(RowSequence&&) noexcept = default;
    RowSequence& operator=(RowSequence&&) noexcept = default;
    ~RowSequence() = default;

    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    // Room for `count` rows in all, so that appending up to them allocates
    // nothing more: one block for a whole search result, as one vector of
    // rows would have had.
    void reserve(std::size_t count)
    {
        if (count > m_order.capacity()) {
            m_order.reserve(std::max(count, 2 * m_order.capacity()));
        }
        const std::size_t room = m_free.size() + (m_blocks.empty() ? 0 : m_blocks.back().Room());
        if (count > m_order.size() + room) {
            // The last block's room is left unused (never touched, so
            // never resident) for the one block the new rows fill.
            m_blocks.emplace_back(
                std::max(count - m_order.size() - m_free.size(), NextBlockRows()));
        }
    }

    Row& operator[](std::size_t index) { return *m_order[index]; }
    const Row& operator[](std::size_t index) const { return *m_order[index]; }
    Row& at(std::size_t index) { return *m_order.at(index); }
    const Row& at(std::size_t index) const { return *m_order.at(index); }

    // A default row at the end.
    Row& emplace_back()
    {
        Row* place = nullptr;
        if (!m_free.empty()) {
            place = m_free.back();
            m_free.pop_back();
        } else {
            if (m_blocks.empty() || m_blocks.back().Room() == 0) {
                m_blocks.emplace_back(NextBlockRows());
            }
            place = m_blocks.back().Construct();
        }
        m_order.push_back(place);
        return *place;
    }

    // Deletes the rows at first..last - 1; their places are emptied for reuse.
    void erase(std::size_t first, std::size_t last)
    {
        if (first > last || last > m_order.size()) {
            throw std::out_of_range("row sequence");
        }
        for (std::size_t index = first; index < last; ++index) {
            *m_order[index] = Row();
            m_free.push_back(m_order[index]);
        }
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(first),
                      m_order.begin() + static_cast<std::ptrdiff_t>(last));
    }

    // Puts the row that was at formerRow[i] at i, for every i.
    void Permute(const std::vector<int>& formerRow)
    {
        std::vector<Row*> order(m_order.size());
        for (std::size_t index = 0; index < order.size(); ++index) {
            order[index] = m_order[static_cast<std::size_t>(formerRow[index])];
        }
        m_order.swap(order);
    }

private:
    static constexpr std::size_t kFirstBlockRows = 64;

    // Each block twice the one before: few allocations as the list grows.
    std::size_t NextBlockRows() const
    {
        return m_blocks.empty() ? kFirstBlockRows : 2 * m_blocks.back().capacity();
    }

    // Storage for rows, each constructed when it is first used, so that the
    // pages of a block's unused end are never touched.
    class Block
    {
    public:
        explicit Block(std::size_t capacity)
            : m_rows(std::allocator<Row>().allocate(capacity)), m_capacity(capacity)
        {}
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        Block(Block&& other) noexcept
            : m_rows(std::exchange(other.m_rows, nullptr)),
              m_capacity(std::exchange(other.m_capacity, 0)),
              m_constructed(std::exchange(other.m_constructed, 0))
        {}
        Block& operator=(Block&&) = delete;
        ~Block()
        {
            if (m_rows == nullptr) {
                return;
            }
            std::destroy_n(m_rows, m_constructed);
            std::allocator<Row>().deallocate(m_rows, m_capacity);
        }

        std::size_t capacity() const { return m_capacity; }
        std::size_t Room() const { return m_capacity - m_constructed; }
        Row* Construct()
        {
            Row* row = std::construct_at(m_rows + m_constructed);
            ++m_constructed;
            return row;
        }

    private:
        Row* m_rows;
        std::size_t m_capacity;
        std::size_t m_constructed = 0;
    };

    std::vector<Block> m_blocks;
    std::vector<Row*> m_free;
    std::vector<Row*> m_order;
};

} // namespace ostrell
