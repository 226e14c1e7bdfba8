// DeviceLink through the discovery engine of the core.
#include "cli/cli_error.h"
#include "cli/device_link.h"
#include "platform/network_interfaces.h"

namespace ostrell::cli {
namespace {

class EngineDeviceLink final : public DeviceLink
{
public:
    explicit EngineDeviceLink(std::uint32_t recordBound) : m_recordBound(recordBound) {}

    std::uint32_t RecordBound() const override { return m_recordBound; }
    SearchCounters LastSearchCounters() const override { return m_lastCounters; }

    std::vector<FoundDevice> Search(const std::string& interfaceAddress,
                                    std::uint32_t windowMs) override
    {
        return SearchDirected(interfaceAddress, windowMs, {});
    }

    std::vector<FoundDevice> SearchDirected(const std::string& interfaceAddress,
                                            std::uint32_t windowMs,
                                            const std::vector<TargetRange>& targets) override
    {
        // The engine says so too, but this names the address.
        if (interfaceAddress.empty() || interfaceAddress == kAllInterfaces) {
            if (platform::FirstHostIpv4Address().empty()) {
                throw CliError("this host has no IPv4 address to search on");
            }
        } else if (platform::InterfaceNameForAddress(interfaceAddress).empty()) {
            throw CliError("--interface " + interfaceAddress +
                           ": no network interface of this host has this IPv4 address");
        }
        SearchRequest request;
        request.where = InterfaceChoice::FromWord(interfaceAddress);
        request.windowMs = windowMs;
        request.recordBound = m_recordBound;
        request.targets = targets;
        SearchResult result = SearchDevices(request);
        m_lastCounters = std::move(result.counters);
        if (!result.outcome.Ran()) {
            throw CliError("the search could not start: " + DescribeSearchOutcome(result.outcome));
        }
        return std::move(result.devices);
    }

    SendOutcome SendSetNetwork(std::string_view targetMac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials) override
    {
        return ostrell::SendSetNetwork(targetMac, settings, credentials.View());
    }

    SendOutcome SendFactoryReset(std::string_view targetMac,
                                 const Credentials& credentials) override
    {
        return ostrell::SendFactoryReset(targetMac, credentials.View());
    }

    SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials) override
    {
        return ostrell::SendReboot(targetMac, credentials.View());
    }

private:
    std::uint32_t m_recordBound;
    SearchCounters m_lastCounters;
};

} // namespace

std::vector<FoundDevice> DeviceLink::SearchDirected(const std::string&, std::uint32_t,
                                                    const std::vector<TargetRange>&)
{
    throw CliError("a directed search is not available here");
}

std::unique_ptr<DeviceLink> MakeEngineDeviceLink(std::uint32_t recordBound)
{
    return std::make_unique<EngineDeviceLink>(recordBound);
}

} // namespace ostrell::cli
