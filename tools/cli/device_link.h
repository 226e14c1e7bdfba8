// The tool's way to the devices: one search, and the three commands. The real
// link runs the discovery engine; tests of the command logic use a fake.
#pragma once

#include "cli/credentials.h"
#include "discovery/commands.h"
#include "discovery/search.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::cli {

// What a caller wants to see of a search while it runs, and when it ends
// the search early.
struct LiveSearch
{
    // Each kept device as it arrives (first answer of its MAC, arrival order;
    // macConflict is known only in the result), on the caller's thread.
    // Returning false ends the search: the output's reader went away.
    std::function<bool(const FoundDevice& device)> onKept = {};
    // Asked about each kept device as soon as it arrives, on the engine's
    // receive thread (so it must be quick and touch only its own state):
    // true ends the search at once, without waiting for the caller's thread.
    std::function<bool(const FoundDevice& device)> endsSearch = {};
    // Polled while the search runs (a few times a second): true ends it.
    std::function<bool()> cancelled = {};
    // A directed search (see SearchRequest::targets); empty: a broadcast.
    // Links without an engine (the tests') ignore it.
    std::vector<TargetRange> targets = {};
};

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
    // The same search, seen while it runs and ended early as `live` asks; the
    // result holds what was kept by the end. Without a live engine (the
    // tests' links) every device is seen once the window has ended.
    virtual std::vector<FoundDevice> SearchLive(const std::string& interfaceAddress,
                                                std::uint32_t windowMs, const LiveSearch& live)
    {
        std::vector<FoundDevice> found = Search(interfaceAddress, windowMs);
        std::size_t seen = 0;
        for (const FoundDevice& device : found) {
            ++seen;
            const FoundDevice asKept{device.device, device.arrival, false};
            const bool ends = live.endsSearch && live.endsSearch(asKept);
            if ((live.onKept && !live.onKept(asKept)) || ends) {
                break;
            }
        }
        // A search ended early has kept only what came before its end.
        found.resize(seen);
        return found;
    }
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
