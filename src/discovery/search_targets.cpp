/*
 * Turns the text of a directed search into IPv4 ranges and those ranges into the addresses to send
 * to. Parsing runs from the comma-separated list through single ranges and dotted addresses down
 * to single numbers, and a nullopt at a lower level makes the whole list unusable. HostSpan
 * decides which addresses of a range count as hosts, for both the count and the expansion, so the
 * checked total matches the number of addresses later produced. Nothing here keeps state between
 * calls.
 */
#include "discovery/search_targets.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace ostrell {
namespace {

std::uint32_t MaskOf(int prefixLength)
{
    // A /0 needs its own case because shifting a 32-bit value by 32 is undefined. A /22 shifts by
    // 10 and gives 0xFFFFFC00.
    return prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - prefixLength);
}

// A decimal number in [0, max] with no sign, no leading zeros beyond "0".
std::optional<unsigned> Number(std::string_view text, unsigned max)
{
    // Three digits at most also means the conversion below cannot overflow.
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> DottedAddress(std::string_view text)
{
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part takes all the text left, so in "1.2.3.4.5" it is "4.5", which Number
        // refuses at the dot.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<unsigned> octet = Number(text.substr(0, dot), 255);
        if (!octet) {
            return std::nullopt;
        }
        address = address << 8 | *octet;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return address;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// A range's host addresses as a span [first, end).
std::pair<std::uint64_t, std::uint64_t> HostSpan(const TargetRange& range)
{
    // 64 bits wide, since a /0 holds 2^32 addresses.
    const std::uint64_t size = std::uint64_t{1} << (32 - range.prefixLength);
    // A /30 has size 4 and yields offsets 1 and 2; a /31 or /32 keeps all its addresses.
    const std::uint64_t first = size <= 2 ? 0 : 1;
    const std::uint64_t end = size <= 2 ? size : size - 1;
    return {range.network + first, range.network + end};
}

// The host addresses of all ranges, an address in several of them once:
// from the merged spans, so that no range is ever walked address by address.
std::uint64_t DistinctHostCount(const std::vector<TargetRange>& ranges)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    spans.reserve(ranges.size());
    for (const TargetRange& range : ranges) {
        spans.push_back(HostSpan(range));
    }
    // Sorting by first address lets one running end, `covered`, detect every overlap. With spans
    // [1, 127) and [1, 255) the first adds 126 and the second only 127 to 254, another 128, making
    // 254.
    std::sort(spans.begin(), spans.end());
    std::uint64_t count = 0;
    std::uint64_t covered = 0; // every address below is counted
    for (const auto& [first, end] : spans) {
        const std::uint64_t from = std::max(first, covered);
        if (end > from) {
            count += end - from;
            covered = end;
        }
    }
    return count;
}

} // namespace

std::string TargetRange::Text() const
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string(network >> shift & 0xFF) + (shift > 0 ? "." : "");
    }
    return text + "/" + std::to_string(prefixLength);
}

bool TargetRange::Contains(std::uint32_t address) const
{
    // True for the network and broadcast addresses too, unlike HostSpan. `network` must have its
    // host bits cleared, or nothing matches.
    return (address & MaskOf(prefixLength)) == network;
}

std::optional<TargetRange> ParseTargetRange(std::string_view text)
{
    const std::size_t slash = text.find('/');
    const std::optional<std::uint32_t> address = DottedAddress(text.substr(0, slash));
    if (!address) {
        return std::nullopt;
    }
    int prefixLength = 32;
    if (slash != std::string_view::npos) {
        const std::optional<unsigned> prefix = Number(text.substr(slash + 1), 32);
        if (!prefix) {
            return std::nullopt;
        }
        prefixLength = static_cast<int>(*prefix);
    }
    return TargetRange{*address & MaskOf(prefixLength), prefixLength};
}

TargetList ParseTargetList(std::string_view text)
{
    TargetList list;
    while (true) {
        const std::size_t comma = text.find(',');
        // An empty word, from empty text or a trailing comma, fails to parse and so refuses the
        // list.
        const std::string_view word = Trimmed(text.substr(0, comma));
        const std::optional<TargetRange> range = ParseTargetRange(word);
        if (!range) {
            list.badWord = std::string(word);
            list.error = "'" + std::string(word) +
                         "' is not an IPv4 network in CIDR form (such as 192.168.5.0/24)";
            // Ranges parsed before the bad word go too, so a failed list never yields a partial
            // search.
            list.ranges.clear();
            return list;
        }
        list.ranges.push_back(*range);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    list.addresses = DistinctHostCount(list.ranges);
    if (list.addresses > kMaxTargetAddresses) {
        list.error = "the ranges hold " + std::to_string(list.addresses) +
                     " addresses; one search sends to at most " +
                     std::to_string(kMaxTargetAddresses) + " (a /20)";
        // `addresses` keeps the total and `badWord` stays empty, which tells this error from a
        // parse error.
        list.ranges.clear();
    }
    return list;
}

std::vector<std::uint32_t> TargetAddresses(const std::vector<TargetRange>& ranges)
{
    std::vector<std::uint32_t> addresses;
    std::unordered_set<std::uint32_t> seen;
    for (const TargetRange& range : ranges) {
        const auto [first, end] = HostSpan(range);
        for (std::uint64_t host = first; host < end; ++host) {
            const auto address = static_cast<std::uint32_t>(host);
            if (seen.insert(address).second) {
                addresses.push_back(address);
            }
        }
    }
    return addresses;
}

} // namespace ostrell
