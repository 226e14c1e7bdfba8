// A DeviceLink without a network: answers searches from a fixed list of
// devices and records every command it is asked to send.
#pragma once

#include "cli/cli_error.h"
#include "cli/device_link.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace ostrell::cli::testing_support {

struct SentCommand
{
    std::string kind; // "set-network", "factory-reset", "reboot"
    std::string targetMac;
    Credentials credentials;
    std::vector<std::uint8_t> settings; // set-network only

    DeviceInfo SettingsOf(const DeviceInfo& original) const
    {
        DeviceInfo copy = original;
        std::copy(settings.begin(), settings.end(), copy.NetworkSettings().begin());
        return copy;
    }
};

class FakeDeviceLink : public DeviceLink
{
public:
    std::vector<DeviceInfo> devices;
    // What every command gives, except those to the MACs in refusedMacs.
    SendOutcome sendOutcome{SendEnd::Sent};
    std::vector<std::string> refusedMacs;
    // What the search says it heard in two different ways.
    std::vector<std::string> macConflicts;
    std::uint32_t recordBound = kSearchRecordBound;
    int searches = 0;
    std::string lastInterface;
    std::uint32_t lastWindowMs = 0;
    std::vector<SentCommand> sent;
    // Where each device answered, as a search on every interface tells it.
    std::vector<ReplyArrival> arrivals;
    // When not empty, every search fails with this reason.
    std::string searchFailure;
    // What every search says it counted.
    SearchCounters counters;
    // A clock that each search moves on by its window and by what a search
    // costs beyond it (the requests, the socket), for the time limits.
    std::chrono::steady_clock::time_point clock{};
    std::uint32_t searchCostMs = 0;

    std::vector<FoundDevice> Search(const std::string& interfaceAddress,
                                    std::uint32_t windowMs) override
    {
        ++searches;
        lastInterface = interfaceAddress;
        lastWindowMs = windowMs;
        clock += std::chrono::milliseconds(windowMs + searchCostMs);
        if (!searchFailure.empty()) {
            throw CliError(searchFailure);
        }
        std::vector<FoundDevice> found;
        for (const DeviceInfo& device : devices) {
            const std::size_t i = found.size();
            const bool conflict = std::find(macConflicts.begin(), macConflicts.end(),
                                            device.MacAddress()) != macConflicts.end();
            found.push_back({device, i < arrivals.size() ? arrivals[i] : ReplyArrival{}, conflict});
        }
        return found;
    }

    std::uint32_t RecordBound() const override { return recordBound; }
    SearchCounters LastSearchCounters() const override { return counters; }

    SendOutcome Outcome(std::string_view targetMac) const
    {
        if (std::find(refusedMacs.begin(), refusedMacs.end(), targetMac) != refusedMacs.end()) {
            return {SendEnd::Refused, "Operation not permitted"};
        }
        return sendOutcome;
    }

    SendOutcome SendSetNetwork(std::string_view targetMac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials) override
    {
        sent.push_back({"set-network",
                        std::string(targetMac),
                        credentials,
                        {settings.begin(), settings.end()}});
        return Outcome(targetMac);
    }

    SendOutcome SendFactoryReset(std::string_view targetMac,
                                 const Credentials& credentials) override
    {
        sent.push_back({"factory-reset", std::string(targetMac), credentials, {}});
        return Outcome(targetMac);
    }

    SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials) override
    {
        sent.push_back({"reboot", std::string(targetMac), credentials, {}});
        return Outcome(targetMac);
    }
};

} // namespace ostrell::cli::testing_support
