/*
 * Counts what a search sent and received, and names the reasons for dropping a datagram.
 * ReceiveTally holds one entry per interface index, created up front for the searched interfaces
 * and on demand for others, and For finds the entry a datagram belongs to. The totals are summed
 * from the entries on each call, so there is no separate total to keep in step.
 */
#include "discovery/search_counters.h"

#include <algorithm>
#include <numeric>

namespace ostrell {

// Identifier-style keys, separate from the readable phrases of DropReasonWords; a new reason needs
// an entry in both switches.
std::string_view DropReasonKey(DropReason reason)
{
    switch (reason) {
    case DropReason::OtherInterface:
        return "other_interface";
    case DropReason::WrongSize:
        return "wrong_size";
    case DropReason::WrongMagic:
        return "wrong_magic";
    case DropReason::WrongCommand:
        return "wrong_command";
    case DropReason::RepeatOfKept:
        return "repeat";
    case DropReason::OverBound:
        return "over_bound";
    }
    return "unknown";
}

std::string_view DropReasonWords(DropReason reason)
{
    switch (reason) {
    case DropReason::OtherInterface:
        return "from another interface";
    case DropReason::WrongSize:
        return "wrong size";
    case DropReason::WrongMagic:
        return "wrong magic";
    case DropReason::WrongCommand:
        return "wrong command";
    case DropReason::RepeatOfKept:
        return "repeat of a kept MAC";
    case DropReason::OverBound:
        return "over the bound";
    }
    return "unknown";
}

std::uint64_t ReceiveCounts::DroppedInAll() const
{
    // The type of the starting value is the type of the sum: a plain 0 would add up in int and
    // could overflow or cut off large counts.
    return std::accumulate(dropped.begin(), dropped.end(), std::uint64_t{0});
}

std::uint32_t SearchCounters::RequestsSent() const
{
    return std::accumulate(requests.begin(), requests.end(), std::uint32_t{0},
                           [](std::uint32_t sum, const RequestCounts& r) { return sum + r.sent; });
}

std::uint32_t SearchCounters::RequestsRefused() const
{
    return std::accumulate(
        requests.begin(), requests.end(), std::uint32_t{0},
        [](std::uint32_t sum, const RequestCounts& r) { return sum + r.refused; });
}

std::uint64_t SearchCounters::Received() const
{
    return std::accumulate(
        interfaces.begin(), interfaces.end(), std::uint64_t{0},
        [](std::uint64_t sum, const ReceiveCounts& counts) { return sum + counts.received; });
}

std::uint64_t SearchCounters::Kept() const
{
    return std::accumulate(
        interfaces.begin(), interfaces.end(), std::uint64_t{0},
        [](std::uint64_t sum, const ReceiveCounts& counts) { return sum + counts.kept; });
}

ReceiveTally::ReceiveTally(const std::vector<unsigned>& searchedIndexes)
{
    // An interface with several addresses can bring its index more than once, and a second entry
    // would split its counts. Indexes 3, 3, 5 give two entries, 3 and 5, in that order.
    for (const unsigned index : searchedIndexes) {
        const bool known = std::ranges::any_of(
            m_counts, [index](const ReceiveCounts& counts) { return counts.index == index; });
        if (!known) {
            ReceiveCounts& counts = m_counts.emplace_back();
            counts.index = index;
            counts.searched = true;
        }
    }
}

ReceiveCounts& ReceiveTally::For(unsigned index)
{
    // Datagrams often come in runs from one interface, so the entry used last is tried before any
    // search. The size check keeps this valid while the tally is still empty.
    if (m_last < m_counts.size() && m_counts[m_last].index == index) {
        return m_counts[m_last];
    }
    // A datagram without a known interface is counted on the first entry. With entries 3 and 5,
    // For(0) returns the entry of 3. Only an empty tally goes on to create an entry with index 0.
    if (index == 0 && !m_counts.empty()) {
        m_last = 0;
        return m_counts.front();
    }
    const auto found = std::ranges::find(m_counts, index, &ReceiveCounts::index);
    if (found != m_counts.end()) {
        m_last = static_cast<std::size_t>(found - m_counts.begin());
        return *found;
    }
    // The size before the append is the position of the new entry. Unlike in the constructor,
    // searched is not set, which tells an interface that was merely heard from one that was
    // searched.
    m_last = m_counts.size();
    ReceiveCounts& counts = m_counts.emplace_back();
    counts.index = index;
    return counts;
}

} // namespace ostrell
