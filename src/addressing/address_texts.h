// Writes the edited network fields of one device back into its record, the
// way the device expects them: 16-byte address writes that leave the rest of
// each 64-byte field as the device sent it.
#pragma once

#include "discovery/device_info.h"

#include <array>
#include <string>

namespace ostrell {

// The edited address fields in the order of DeviceInfo::AddressField:
// IP address, subnet mask, default gateway, primary DNS, secondary DNS.
using AddressTexts = std::array<std::string, 5>;

// Sets the DHCP byte to 0/1 and stores each text (8-bit, local code page) as at
// most 15 bytes and zero padding over the first 16 bytes of its field. Nothing
// is validated: an empty or malformed text is stored as it is.
void WriteAddressTexts(DeviceInfo& device, bool dhcp, const AddressTexts& texts);

// The five address texts of a record, in the same order.
AddressTexts ReadAddressTexts(const DeviceInfo& device);

} // namespace ostrell
