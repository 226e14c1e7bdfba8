// What one search did, counted by the engine as it went: the requests per
// searched address and, per interface a datagram came in on, what became of
// each datagram. They tell "nothing came" from "junk came" from "replies came
// and were passed over", which "no device answered" alone cannot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// Why the receive loop passed a datagram over, in the order it looks.
enum class DropReason
{
    OtherInterface, // came in on an interface the search was not on
    WrongSize,      // not exactly one reply long (empty, short, oversized)
    WrongMagic,     // the header's first word is not the protocol's
    WrongCommand,   // the right magic, but not the search reply's command word
    RepeatOfKept,   // a MAC already kept answered again (each device answers twice)
    OverBound,      // a new MAC, but the search already kept its bound of devices
};
inline constexpr std::size_t kDropReasonCount = 6;

// The reasons in the order above, for whoever lists them all.
inline constexpr std::array<DropReason, kDropReasonCount> kDropReasons{
    DropReason::OtherInterface, DropReason::WrongSize,    DropReason::WrongMagic,
    DropReason::WrongCommand,   DropReason::RepeatOfKept, DropReason::OverBound};

// One reason's key for machine-read output ("wrong_size"); one source for the
// command-line tool's JSON and the doctor's.
std::string_view DropReasonKey(DropReason reason);
// One reason in plain English ("repeat of a kept MAC").
std::string_view DropReasonWords(DropReason reason);

// The request sent from one searched address.
struct RequestCounts
{
    std::uint32_t address = 0; // host byte order
    std::uint32_t sent = 0;    // datagrams the system took
    std::uint32_t refused = 0; // datagrams the system refused
    // A directed search counts per range ("198.18.4.0/22"; then `address`
    // is 0), else per address sent from.
    std::string target{};
    // The system's words for the last refusal; "" when none.
    std::string refusedReason{};

    friend bool operator==(const RequestCounts&, const RequestCounts&) = default;
};

// The datagrams that came in on one interface.
struct ReceiveCounts
{
    unsigned index = 0;    // the interface's index; 0 when the system did not tell
    std::string name;      // the interface's name; "" when unknown
    bool searched = false; // the search went out on it
    std::uint64_t received = 0;
    std::array<std::uint64_t, kDropReasonCount> dropped{};
    std::uint64_t kept = 0;

    std::uint64_t Dropped(DropReason reason) const
    {
        return dropped[static_cast<std::size_t>(reason)];
    }
    std::uint64_t DroppedInAll() const;

    friend bool operator==(const ReceiveCounts&, const ReceiveCounts&) = default;
};

struct SearchCounters
{
    std::vector<RequestCounts> requests;   // in the order the addresses were searched
    std::vector<ReceiveCounts> interfaces; // the searched ones first, then any other

    std::uint32_t RequestsSent() const;
    std::uint32_t RequestsRefused() const;
    std::uint64_t Received() const;
    std::uint64_t Kept() const;

    friend bool operator==(const SearchCounters&, const SearchCounters&) = default;
};

// Tallies what the receive loop does with each datagram, on the receive
// thread only. It starts with one entry per searched interface and adds one
// for a datagram from any other; a look-up costs one comparison while the
// datagrams keep coming in on one interface, as in a burst.
class ReceiveTally
{
public:
    // `searchedIndexes`: the interfaces searched, in order, repeats allowed.
    explicit ReceiveTally(const std::vector<unsigned>& searchedIndexes);

    // The entry of interface `index`; a datagram whose interface the system
    // did not tell (0) counts for the first searched interface.
    ReceiveCounts& For(unsigned index);
    void Drop(unsigned index, DropReason reason)
    {
        ReceiveCounts& counts = For(index);
        ++counts.received;
        ++counts.dropped[static_cast<std::size_t>(reason)];
    }
    void Keep(unsigned index)
    {
        ReceiveCounts& counts = For(index);
        ++counts.received;
        ++counts.kept;
    }

    std::vector<ReceiveCounts> Take() { return std::move(m_counts); }

private:
    std::vector<ReceiveCounts> m_counts;
    std::size_t m_last = 0;
};

} // namespace ostrell
