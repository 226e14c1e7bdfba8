// The texts of the device list's 16 columns, formed from a device record.
#pragma once

#include "discovery/device_info.h"

#include <string>

namespace ostrell {

constexpr int kColumnCount = 16;

// Column numbers the list logic itself needs.
constexpr int kNumberColumn = 0;
constexpr int kFirstAddressColumn = 6; // IP address; 7 to 10 are the other addresses
constexpr int kIpAddressColumn = 6;
constexpr int kLastAddressColumn = 10;
constexpr int kMacAddressColumn = 11;
constexpr int kWebPortColumn = 12;

// UTF-8 text of `column` for a row showing `device` as number `rowNumber`.
// The DHCP and activation columns take the current language's words; a row
// keeps them when the language changes later. Out-of-range columns are empty.
std::string CellText(const DeviceInfo& device, int column, int rowNumber);

} // namespace ostrell
