// The texts of the device list's columns, formed from a device record.
#pragma once

#include "device_list/device_list_columns.h"
#include "discovery/device_info.h"

#include <string>

namespace ostrell {

// UTF-8 text of `column` for a row showing `device` as number `rowNumber`.
// The DHCP and activation columns take the current language's words; a row
// keeps them when the language changes later. Column::Count gives an empty text.
std::string CellText(const DeviceInfo& device, Column column, int rowNumber);

} // namespace ostrell
