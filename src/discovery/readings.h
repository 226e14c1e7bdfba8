// How the encoded fields of a DeviceInfo read for people: firmware version,
// the UTF-8 test of device names and the devices' 8-bit texts. Texts come back
// as UTF-8 for the user interface, the same on every system: the devices'
// texts never pass through the system's own code page.
#pragma once

#include "discovery/device_info.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrell {

// "V%d.%02d" of (value / 100, value % 100): 203 -> "V2.03".
std::string FirmwareText(std::uint32_t firmwareVersion);

// The devices' own test of whether a name is UTF-8: well-formed lead and
// continuation structure (5- and 6-byte lead bytes included, overlong forms
// not checked) and at least one byte of 0x80 or above. Empty -> false.
bool LooksLikeUtf8(const std::uint8_t* bytes, std::size_t length);

// The device name as shown: UTF-8 when it looks like UTF-8 (forms a strict
// decoder refuses read as U+FFFD), otherwise LocalText.
std::string DeviceNameText(const DeviceInfo& info);

// An 8-bit field (serial number, model, date, addresses) as UTF-8: valid UTF-8
// as it is, anything else as GB18030 (platform::DeviceTextToUtf8).
std::string LocalText(std::string_view raw);

} // namespace ostrell
