// The ranges of a directed search: IPv4 networks in CIDR form whose every
// host address gets the search request by unicast, for devices on subnets a
// broadcast cannot reach (behind a router). Devices that answer only by
// broadcast cannot answer across a router either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// The most addresses one directed search sends to, and how fast: the sweep
// of the largest takes about two seconds; the window runs from its end.
inline constexpr std::size_t kMaxTargetAddresses = 4096;
inline constexpr std::uint32_t kTargetRequestsPerSecond = 2000;

struct TargetRange
{
    std::uint32_t network = 0; // host byte order, host bits cleared
    int prefixLength = 32;

    // "198.18.4.0/22".
    std::string Text() const;
    bool Contains(std::uint32_t address) const;

    friend bool operator==(const TargetRange&, const TargetRange&) = default;
};

// "198.18.4.0/22" or a plain address (a /32), strict dotted decimal; the
// host bits may be set ("198.18.4.7/22" is 198.18.4.0/22). Nullopt when the
// text is no such thing.
std::optional<TargetRange> ParseTargetRange(std::string_view text);

struct TargetList
{
    std::vector<TargetRange> ranges;
    // Set when the list cannot be used, in plain English: the word at fault,
    // or the bound; the window words it from the two fields below.
    std::string error;
    std::string badWord;         // the word that is no range
    std::uint64_t addresses = 0; // distinct host addresses in all (past the bound)
};

// A comma-separated list of ranges, at most kMaxTargetAddresses host
// addresses in all, an address that several ranges hold counted once.
TargetList ParseTargetList(std::string_view text);

// Every host address of `ranges` in order, each once: all but a range's
// network and broadcast addresses, except for a /31 (both) and a /32 (the one).
std::vector<std::uint32_t> TargetAddresses(const std::vector<TargetRange>& ranges);

} // namespace ostrell
