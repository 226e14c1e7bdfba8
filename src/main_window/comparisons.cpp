/*
 * Supplies the three row orderings the device list sorts by and picks one for a column. Each first
 * lets Level rule out pairs that have no order, then compares the cell texts in ascending sense,
 * and last lets Directed turn the result for a descending sort. Only the sign of a result matters
 * to the caller, and 0 leaves the pair in its present order.
 */
#include "main_window/comparisons.h"

#include "config_dialog/address_rule.h"
#include "main_window/cell_texts.h"

#include <cstdint>
#include <limits>
#include <string>

namespace ostrell {
namespace {

// True when the pair must compare equal whatever the texts say: a missing entry, a row in state
// New, or no direction. SortByColumn relies on the same rule when it leaves New rows in their
// places.
bool Level(const DeviceListEntry* first, const DeviceListEntry* second, int direction)
{
    return first == nullptr || second == nullptr || first->state == RowState::New ||
           second->state == RowState::New || direction == 0;
}

int Directed(int order, int direction)
{
    // Negation cannot overflow: orders are -1, 0 or 1, or a difference of two non-negative 32-bit
    // numbers.
    return direction > 0 ? order : -order;
}

// Drops everything but the digits and joins the rest, so "port 80" becomes "80" and a text without
// digits becomes empty.
std::string DigitsOf(std::string_view text)
{
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

// A digit string read as a signed 32-bit number; values too large to fit stay
// at the largest one rather than wrapping.
std::int32_t DigitValue(const std::string& digits)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        // Tested after every digit, so value never exceeds ten times the limit plus nine, and a
        // digit string of any length fits the 64-bit sum. "2147483648" returns 2147483647.
        if (value > kMax) {
            return static_cast<std::int32_t>(kMax);
        }
    }
    return static_cast<std::int32_t>(value);
}

unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

int CompareAddress(std::string_view first, const DeviceListEntry* firstEntry,
                   std::string_view second, const DeviceListEntry* secondEntry, int direction)
{
    if (Level(firstEntry, secondEntry, direction)) {
        return 0;
    }
    const std::uint32_t a = ParseInetAddr(first).value_or(0xFFFFFFFFU);
    const std::uint32_t b = ParseInetAddr(second).value_or(0xFFFFFFFFU);
    return Directed(a < b ? -1 : (a > b ? 1 : 0), direction);
}

int CompareNumber(std::string_view first, const DeviceListEntry* firstEntry,
                  std::string_view second, const DeviceListEntry* secondEntry, int direction)
{
    if (Level(firstEntry, secondEntry, direction)) {
        return 0;
    }
    const std::string a = DigitsOf(first);
    const std::string b = DigitsOf(second);
    // A text without digits is level with every number. That makes the order non-transitive: "5"
    // and "3" both equal "none" but not each other, so the sort used must tolerate it.
    if (a.empty() || b.empty() || a == b) {
        return 0;
    }
    // Both values are non-negative, so the difference cannot overflow.
    return Directed(DigitValue(a) - DigitValue(b), direction);
}

int CompareText(std::string_view first, const DeviceListEntry* firstEntry, std::string_view second,
                const DeviceListEntry* secondEntry, int direction)
{
    if (Level(firstEntry, secondEntry, direction)) {
        return 0;
    }
    // Byte order of UTF-8 is code point order, and folding only ASCII letters
    // keeps the texts valid UTF-8.
    const std::size_t common = std::min(first.size(), second.size());
    int order = 0;
    for (std::size_t i = 0; i < common && order == 0; ++i) {
        const unsigned char a = LowerAscii(static_cast<unsigned char>(first[i]));
        const unsigned char b = LowerAscii(static_cast<unsigned char>(second[i]));
        order = a < b ? -1 : (a > b ? 1 : 0);
    }
    // When one text is the beginning of the other, the shorter comes first: "cam" before "Cam2".
    if (order == 0 && first.size() != second.size()) {
        order = first.size() < second.size() ? -1 : 1;
    }
    return Directed(order, direction);
}

RowComparison ComparisonFor(Column column)
{
    switch (SpecOf(column).order) {
    case ColumnOrder::Number:
        return &CompareNumber;
    case ColumnOrder::Address:
        return &CompareAddress;
    case ColumnOrder::Text:
        break;
    }
    return &CompareText;
}

} // namespace ostrell
