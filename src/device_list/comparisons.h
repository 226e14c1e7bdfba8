// The three row comparisons of the device list sort. Each sees the text of the
// sorted column and the entry of both rows, plus a direction number (positive
// ascending, negative descending), and answers <0, 0 or >0.
//
// Shared rule: when either row has no entry, either row is New, or the
// direction is 0, the rows are level. That makes the comparisons no strict
// weak ordering, so they must only be used with a sort that tolerates it
// (DeviceList::SortByColumn).
#pragma once

#include "device_list/device_list_columns.h"
#include "device_list/device_list_entry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell {

constexpr int kSortAscending = 1;
constexpr int kSortDescending = -1;

// Dotted IPv4 texts by value, parsed like inet_addr; a rejected text counts as
// 255.255.255.255. 10.0.0.2 comes before 10.0.0.10.
int CompareAddress(std::string_view first, const DeviceListEntry* firstEntry,
                   std::string_view second, const DeviceListEntry* secondEntry, int direction);

// The decimal digits of each text as a number; texts without digits, or with
// the same digits, are level. 12 comes after 9.
int CompareNumber(std::string_view first, const DeviceListEntry* firstEntry,
                  std::string_view second, const DeviceListEntry* secondEntry, int direction);

// Case-insensitive, character by character after lower-casing.
int CompareText(std::string_view first, const DeviceListEntry* firstEntry, std::string_view second,
                const DeviceListEntry* secondEntry, int direction);

using RowComparison = int (*)(std::string_view, const DeviceListEntry*, std::string_view,
                              const DeviceListEntry*, int);

// The values the three comparisons order by, so that a sort of many rows
// works out each text once rather than at every comparison. Each comparison
// above is, for two rows that are not level, the ascending order of these keys
// (Order*Keys: <0, 0 or >0) turned by the direction.
std::uint32_t AddressSortKey(std::string_view text);
// No value (no digit at all) is level with every number.
std::optional<std::int32_t> NumberSortKey(std::string_view text);
std::string TextSortKey(std::string_view text);
int OrderAddressKeys(std::uint32_t first, std::uint32_t second);
int OrderNumberKeys(const std::optional<std::int32_t>& first,
                    const std::optional<std::int32_t>& second);
int OrderTextKeys(const std::string& first, const std::string& second);

// The comparison the column table names for `column`.
RowComparison ComparisonFor(Column column);

} // namespace ostrell
