// The tool's way to the devices: one search, and the three commands. The real
// link runs the discovery engine; tests of the command logic use a fake.
#pragma once

#include "cli/credentials.h"
#include "discovery/device_info.h"
#include "discovery/search.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ostrell::cli {

class DeviceLink
{
public:
    virtual ~DeviceLink() = default;

    // The devices that answered, in the order of their answers. An empty
    // interface address searches on the host's first IPv4 address. CliError
    // when the search cannot start (no such interface, socket not usable).
    virtual std::vector<DeviceInfo> Search(const std::string& interfaceAddress,
                                           std::uint32_t windowMs) = 0;
    // The most devices one search keeps: a search that returns this many may
    // have missed others.
    virtual std::uint32_t RecordBound() const = 0;

    // True once the command was handed to the network from the interface of
    // the last search; no answer is awaited.
    virtual bool SendSetNetwork(const std::string& targetMac, const Credentials& credentials,
                                std::span<const std::uint8_t, kNetworkSettingsSize> settings) = 0;
    virtual bool SendFactoryReset(const std::string& targetMac, const Credentials& credentials) = 0;
    virtual bool SendReboot(const std::string& targetMac, const Credentials& credentials) = 0;
};

// The link through the process's discovery engine, keeping at most
// `recordBound` devices per search (smaller than the program's bound only in
// tests).
std::unique_ptr<DeviceLink> MakeEngineDeviceLink(std::uint32_t recordBound = kSearchRecordBound);

} // namespace ostrell::cli
