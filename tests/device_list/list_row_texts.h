// Everything each row of a list shows and holds (cells, state, arrival,
// marks, site) as one comparable text: for tests that hold two ways of
// making the rows to the same list.
#pragma once

#include "device_list/device_list.h"
#include "device_list/device_list_columns.h"

#include <string>
#include <vector>

namespace ostrell::test {

inline std::vector<std::string> ListRowTexts(const DeviceList& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::string text;
        for (const ColumnSpec& column : kColumns) {
            text += list.cell(row, column.column) + "|";
        }
        const DeviceListEntry& entry = list.entry(row);
        text += std::to_string(static_cast<int>(entry.state)) + "|" +
                std::to_string(entry.arrival.localAddress) + "/" +
                std::to_string(entry.arrival.prefixLength) + "|" + entry.site;
        for (const DeviceMark& mark : entry.marks) {
            text += "|mark " + std::to_string(static_cast<int>(mark.kind));
            for (const std::string& argument : mark.arguments) {
                text += " " + argument;
            }
        }
        rows.push_back(text);
    }
    return rows;
}

} // namespace ostrell::test
