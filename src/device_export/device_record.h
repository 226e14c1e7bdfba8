// What the tool prints about one device: every field of its answer as text or
// number, read the way the device list shows it.
#pragma once

#include "device_list/device_marks.h"
#include "discovery/device_info.h"
#include "discovery/search.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
    // The local address the device answered on; empty when not known.
    std::string interfaceAddress;
    // Its marks (see device_marks.h): same_subnet is the absence of a
    // WrongSubnet mark, ip_conflict the presence of an AddressConflict mark,
    // mac_conflict that of a MacConflict mark.
    DeviceMarks marks;
    // A directed search: the range the device was reached through
    // ("198.18.4.0/22"); empty otherwise, and then no format shows it.
    std::string reachedThrough;

    bool operator==(const DeviceRecord&) const = default;
};

DeviceRecord MakeDeviceRecord(const DeviceInfo& info);

// The records of a whole search result: each names where its device
// answered, the address marks are worked out among these devices, all of
// which answered, and a device whose MAC was heard in two ways gets a
// MacConflict mark.
std::vector<DeviceRecord> MakeDeviceRecords(std::span<const FoundDevice> found);

// Short plain English words for a mark, as the table shows it ("not on the
// subnet of 198.18.2.1/24").
std::string MarkWords(const DeviceMark& mark);

} // namespace ostrell
