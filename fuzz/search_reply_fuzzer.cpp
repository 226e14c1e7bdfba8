// Device replies: an arbitrary datagram through the engine's acceptance test,
// then every reading of the record it carries — the 8-bit texts through the
// local code page, firmware and ports, the 16 cell texts, the merge that
// matches rows by MAC and IP text, and the three row comparisons.
//
// Input: the datagram (its first 736 bytes), optionally followed by a second
// record's bytes that give the comparisons and the merge a neighbour.
#include "device_list/cell_texts.h"
#include "device_list/comparisons.h"
#include "device_list/device_list.h"
#include "discovery/datagrams.h"
#include "discovery/readings.h"
#include "fuzz_check.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

using namespace ostrell;

namespace {

// The record bytes that `bytes` holds, zero padded: what a receiver would
// have if it took them for the record.
DeviceInfo RecordFrom(std::span<const std::uint8_t> bytes)
{
    DeviceInfo info;
    const std::size_t take = std::min(bytes.size(), kDeviceInfoSize);
    std::copy_n(bytes.begin(), take, info.Bytes().begin());
    return info;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

void CheckReadings(const DeviceInfo& info)
{
    using Field = std::string (DeviceInfo::*)() const;
    for (const Field field :
         {&DeviceInfo::SerialNumber, &DeviceInfo::DeviceModel, &DeviceInfo::ReleaseDate,
          &DeviceInfo::DeviceNameBytes, &DeviceInfo::IpAddress, &DeviceInfo::SubnetMask,
          &DeviceInfo::MacAddress, &DeviceInfo::DefaultGateway, &DeviceInfo::PrimaryDns,
          &DeviceInfo::SecondaryDns}) {
        const std::string raw = (info.*field)();
        FUZZ_REQUIRE(raw.find('\0') == std::string::npos);
        FUZZ_REQUIRE(raw.size() <= DeviceInfo::kMacAreaSize);
    }
    const std::string firmware = FirmwareText(info.FirmwareVersion());
    FUZZ_REQUIRE(firmware.starts_with('V') && firmware.find('.') != std::string::npos);
    // The cells read every text through the local code page.
    for (int column = -1; column <= kColumnCount; ++column) {
        const std::string cell = CellText(info, static_cast<Column>(column), 1);
        FUZZ_REQUIRE(platform::IsValidUtf8(cell));
        if (column < 0 || column >= kColumnCount) {
            FUZZ_REQUIRE(cell.empty());
        }
    }
    FUZZ_REQUIRE(CellText(info, Column::WebPort, 1) == std::to_string(info.WebPort()));
}

// The comparison of `column` is antisymmetric and turns round with the direction.
void CheckComparison(const DeviceInfo& a, const DeviceInfo& b, int column)
{
    const DeviceListEntry first{RowState::Current, a, {}, {}};
    const DeviceListEntry second{RowState::Current, b, {}, {}};
    {
        const RowComparison compare = ComparisonFor(static_cast<Column>(column));
        const std::string textA = CellText(a, static_cast<Column>(column), 1);
        const std::string textB = CellText(b, static_cast<Column>(column), 2);
        const int ascending = compare(textA, &first, textB, &second, kSortAscending);
        const int reversed = compare(textB, &second, textA, &first, kSortAscending);
        const int descending = compare(textA, &first, textB, &second, kSortDescending);
        FUZZ_REQUIRE(Sign(ascending) == -Sign(reversed));
        FUZZ_REQUIRE(Sign(descending) == -Sign(ascending));
        FUZZ_REQUIRE(compare(textA, &first, textA, &first, kSortAscending) == 0);
    }
}

// A device that answers twice keeps one row; the list sorts without losing a row.
void CheckList(const DeviceInfo& a, const DeviceInfo& b, int column)
{
    DeviceList list;
    list.MergeDevice(a, false);
    list.MergeDevice(a, false);
    FUZZ_REQUIRE(list.rowCount() == 1);
    list.MergeDevice(b, false);
    const int rows = list.rowCount();
    FUZZ_REQUIRE(rows == 1 || rows == 2);
    // The window merges a whole result at once; it must come to the same rows.
    DeviceList whole;
    const DeviceInfo result[] = {a, a, b};
    whole.MergeDevices(result, false);
    FUZZ_REQUIRE(whole.rowCount() == rows);
    for (const ColumnSpec& entry : kColumns) {
        FUZZ_REQUIRE(whole.cell(rows - 1, entry.column) == list.cell(rows - 1, entry.column));
    }
    list.SortByColumn(static_cast<Column>(column), true);
    FUZZ_REQUIRE(list.rowCount() == rows);
    list.SortByColumn(static_cast<Column>(column), false);
    FUZZ_REQUIRE(list.rowCount() == rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const std::span<const std::uint8_t> datagram = input.first(std::min(size, kSearchReplySize));
    // Only exactly 736 bytes can be a reply, whatever they hold.
    FUZZ_REQUIRE(!IsSearchReply(input) || size == kSearchReplySize);
    const std::optional<DeviceInfo> parsed = ParseSearchReply(datagram);
    FUZZ_REQUIRE(parsed.has_value() == IsSearchReply(datagram));
    if (parsed) {
        FUZZ_REQUIRE(ParseSearchReply(BuildSearchReply(*parsed)) == parsed);
    }

    // Readings run on every record a receiver could hold, accepted or not.
    const DeviceInfo first =
        parsed ? *parsed : RecordFrom(datagram.subspan(std::min(datagram.size(), kHeaderSize)));
    CheckReadings(first);
    // A second record, when the input has one, meets the first in the
    // comparison and the sort of the column its last byte names.
    if (size > datagram.size()) {
        const DeviceInfo second = RecordFrom(input.subspan(datagram.size()));
        const int column = data[size - 1] % kColumnCount;
        CheckComparison(first, second, column);
        CheckList(first, second, column);
    }
    return 0;
}
