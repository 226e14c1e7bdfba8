/*
 * Orders two rows of the device list by the text of one column. Each Compare function first asks
 * Level whether the rows may be ordered at all, then makes a sort key from each text, orders the
 * keys ascending and lets Directed apply the direction. DeviceList::SortByColumn uses the same key
 * and order functions directly, so a change to them affects both paths.
 */
#include "device_list/comparisons.h"

#include "addressing/address_rule.h"
#include "device_list/cell_texts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace ostrell {
namespace {

// Must run before Directed, which would take direction 0 as descending. The null tests come first
// so that the states are read only when both entries exist.
bool Level(const DeviceListEntry* first, const DeviceListEntry* second, int direction)
{
    return first == nullptr || second == nullptr || first->state == RowState::New ||
           second->state == RowState::New || direction == 0;
}

int Directed(int order, int direction)
{
    return direction > 0 ? order : -order;
}

unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

std::uint32_t AddressSortKey(std::string_view text)
{
    return ParseInetAddr(text).value_or(0xFFFFFFFFU);
}

std::optional<std::int32_t> NumberSortKey(std::string_view text)
{
    // The decimal digits read as one number; values too large to fit stay at
    // the largest one rather than wrapping.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    bool anyDigit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Other characters are skipped, not treated as an end: "1.20" gives 120 and "-5" gives
            // 5. Capping at every step also keeps the 64-bit product from overflowing, however
            // long the text is.
            value = std::min(value * 10 + (c - '0'), kMax);
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string TextSortKey(std::string_view text)
{
    // Byte order of UTF-8 is code point order, and folding only ASCII letters
    // keeps the texts valid UTF-8.
    std::string key(text);
    for (char& c : key) {
        c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
    }
    return key;
}

int OrderAddressKeys(std::uint32_t first, std::uint32_t second)
{
    return first < second ? -1 : (first > second ? 1 : 0);
}

int OrderNumberKeys(const std::optional<std::int32_t>& first,
                    const std::optional<std::int32_t>& second)
{
    // This makes being level not transitive: "9" and "3" are both level with a text without
    // digits, yet 9 comes after 3.
    if (!first || !second) {
        return 0;
    }
    return *first < *second ? -1 : (*first > *second ? 1 : 0);
}

int OrderTextKeys(const std::string& first, const std::string& second)
{
    // std::string compares its bytes as unsigned char, shorter first on a tie.
    const int order = first.compare(second);
    // compare may return any negative or positive number; reducing it to -1, 0 or 1 lets Directed
    // negate it without overflow.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareAddress(std::string_view first, const DeviceListEntry* firstEntry,
                   std::string_view second, const DeviceListEntry* secondEntry, int direction)
{
    if (Level(firstEntry, secondEntry, direction)) {
        return 0;
    }
    return Directed(OrderAddressKeys(AddressSortKey(first), AddressSortKey(second)), direction);
}

int CompareNumber(std::string_view first, const DeviceListEntry* firstEntry,
                  std::string_view second, const DeviceListEntry* secondEntry, int direction)
{
    if (Level(firstEntry, secondEntry, direction)) {
        return 0;
    }
    return Directed(OrderNumberKeys(NumberSortKey(first), NumberSortKey(second)), direction);
}

int CompareText(std::string_view first, const DeviceListEntry* firstEntry, std::string_view second,
                const DeviceListEntry* secondEntry, int direction)
{
    if (Level(firstEntry, secondEntry, direction)) {
        return 0;
    }
    return Directed(OrderTextKeys(TextSortKey(first), TextSortKey(second)), direction);
}

RowComparison ComparisonFor(Column column)
{
    switch (SpecOf(column).order) {
    case ColumnOrder::Address:
        return &CompareAddress;
    case ColumnOrder::Number:
        return &CompareNumber;
    case ColumnOrder::Text:
        // Text leaves the switch for the return below, which also serves as the fallback for any
        // other value.
        break;
    }
    return &CompareText;
}

} // namespace ostrell
