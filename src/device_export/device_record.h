// What the tool prints about one device: every field of its answer as text or
// number, read the way the device list shows it.
#pragma once

#include "discovery/device_info.h"

#include <cstdint>
#include <string>

namespace ostrell {

struct DeviceRecord
{
    std::string name; // UTF-8, decoded as the device list decodes it
    std::string model;
    std::string serial;
    std::string firmware; // "V%d.%02d"
    bool dhcp = false;
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string dns1;
    std::string dns2;
    std::string mac;
    std::uint16_t webPort = 0;
    std::uint16_t dataPort = 0;
    std::string releaseDate;
    bool activated = false;

    bool operator==(const DeviceRecord&) const = default;
};

DeviceRecord MakeDeviceRecord(const DeviceInfo& info);

} // namespace ostrell
