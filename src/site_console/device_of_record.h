// A device as an agent published it, back in the form the window's list
// holds: the wire record with every field the published record names, so
// that its cells read as the agent's list read them.
#pragma once

#include "device_export/device_record.h"
#include "discovery/device_info.h"

namespace ostrell::site_console {

DeviceInfo DeviceInfoOfRecord(const DeviceRecord& record);

} // namespace ostrell::site_console
