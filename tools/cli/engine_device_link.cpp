// DeviceLink through the discovery engine of the core.
#include "cli/cli_error.h"
#include "cli/device_link.h"
#include "discovery/commands.h"
#include "discovery/search.h"
#include "platform/network_interfaces.h"

namespace ostrell::cli {
namespace {

class EngineDeviceLink final : public DeviceLink
{
public:
    explicit EngineDeviceLink(std::uint32_t recordBound) : m_recordBound(recordBound) {}

    std::uint32_t RecordBound() const override { return m_recordBound; }
    std::vector<ReplyArrival> LastArrivals() const override { return m_arrivals; }
    std::vector<std::string> LastMacConflicts() const override { return m_macConflicts; }

    std::vector<DeviceInfo> Search(const std::string& interfaceAddress,
                                   std::uint32_t windowMs) override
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
        std::vector<std::uint8_t> buffer(std::size_t{m_recordBound} * kDeviceInfoSize);
        auto length = static_cast<std::uint32_t>(buffer.size());
        const char* local = interfaceAddress.empty() ? nullptr : interfaceAddress.c_str();
        std::vector<DeviceInfo> devices;
        m_arrivals.clear();
        const SearchOutcome outcome =
            SearchDevicesReporting(buffer.data(), &length, local, windowMs, {}, &m_arrivals);
        m_macConflicts = outcome.macConflicts;
        if (!outcome.Ran()) {
            throw CliError("the search could not start: " + DescribeSearchOutcome(outcome));
        }
        if (outcome.status != SearchEnd::Found) {
            return devices;
        }
        const std::size_t count = length / kDeviceInfoSize;
        devices.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            devices.push_back(DeviceInfo::FromBytes(std::span<const std::uint8_t, kDeviceInfoSize>(
                buffer.data() + i * kDeviceInfoSize, kDeviceInfoSize)));
        }
        return devices;
    }

    SendOutcome
    SendSetNetwork(const std::string& targetMac, const Credentials& credentials,
                   std::span<const std::uint8_t, kNetworkSettingsSize> settings) override
    {
        return TrySendSetNetwork(targetMac.c_str(), credentials.userName.c_str(),
                                 credentials.password.c_str(), settings.data());
    }

    SendOutcome SendFactoryReset(const std::string& targetMac,
                                 const Credentials& credentials) override
    {
        return TrySendFactoryReset(targetMac.c_str(), credentials.userName.c_str(),
                                   credentials.password.c_str());
    }

    SendOutcome SendReboot(const std::string& targetMac, const Credentials& credentials) override
    {
        return TrySendReboot(targetMac.c_str(), credentials.userName.c_str(),
                             credentials.password.c_str());
    }

private:
    std::uint32_t m_recordBound;
    std::vector<ReplyArrival> m_arrivals;
    std::vector<std::string> m_macConflicts;
};

} // namespace

std::unique_ptr<DeviceLink> MakeEngineDeviceLink(std::uint32_t recordBound)
{
    return std::make_unique<EngineDeviceLink>(recordBound);
}

} // namespace ostrell::cli
