// The tool's way to the devices: one search, and the three commands. The real
// link runs the discovery engine; tests of the command logic use a fake.
#pragma once

#include "cli/credentials.h"
#include "discovery/commands.h"
#include "discovery/search.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::cli {

class DeviceLink
{
public:
    virtual ~DeviceLink() = default;

    // The devices that answered, in the order of their answers, each with
    // where it answered and whether its MAC was heard in two ways. An empty
    // interface address searches on the host's first IPv4 address, "all"
    // (kAllInterfaces) on every interface at once. CliError with the reason
    // in plain words when the search cannot start (no such interface, port
    // taken, socket not usable, request refused).
    virtual std::vector<FoundDevice> Search(const std::string& interfaceAddress,
                                            std::uint32_t windowMs) = 0;
    // A directed search (see SearchRequest::targets): the request by unicast
    // to every host address of `targets`, on `interfaceAddress` as above.
    // CliError as above; a link without it refuses.
    virtual std::vector<FoundDevice> SearchDirected(const std::string& interfaceAddress,
                                                    std::uint32_t windowMs,
                                                    const std::vector<TargetRange>& targets);
    // The counters of the last search that ran; empty before any (and for a
    // link that keeps none).
    virtual SearchCounters LastSearchCounters() const { return {}; }
    // The most devices one search keeps: a search that returns this many may
    // have missed others.
    virtual std::uint32_t RecordBound() const = 0;

    // Sent once the system took the command, from the interface of the last
    // search (after a search on every interface: where the device answered);
    // no answer is awaited.
    virtual SendOutcome SendSetNetwork(std::string_view targetMac,
                                       std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                                       const Credentials& credentials) = 0;
    virtual SendOutcome SendFactoryReset(std::string_view targetMac,
                                         const Credentials& credentials) = 0;
    virtual SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials) = 0;
};

// The link through the process's discovery engine, keeping at most
// `recordBound` devices per search (smaller than the program's bound only in
// tests).
std::unique_ptr<DeviceLink> MakeEngineDeviceLink(std::uint32_t recordBound = kSearchRecordBound);

} // namespace ostrell::cli
