// A site's segment seen through its agent, as the local commands see the
// network: a "search" is the site's present devices as its agent last
// published them (after the first, each waits a window for what the agent
// publishes next), and a command goes to the agent, which looks for the
// device and sends on its segment by the same rules; sent or refused with
// the agent's reason. So plan apply runs through a site unchanged: its check,
// its rows, its verification and its report.
#pragma once

#include "cli/device_link.h"
#include "cli/site_runner.h"

namespace ostrell::cli {

class SiteDeviceLink final : public DeviceLink
{
public:
    explicit SiteDeviceLink(SiteRunner& runner) : m_runner(runner) {}

    std::vector<FoundDevice> Search(const std::string& interfaceAddress,
                                    std::uint32_t windowMs) override;
    std::uint32_t RecordBound() const override { return kSearchRecordBound; }
    SendOutcome SendSetNetwork(std::string_view targetMac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials) override;
    SendOutcome SendFactoryReset(std::string_view targetMac,
                                 const Credentials& credentials) override;
    SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials) override;

private:
    SendOutcome Send(sites::SiteCommand& command, const Credentials& credentials);

    SiteRunner& m_runner;
    bool m_searched = false;
};

// A device as its agent published it, as the search would have found it.
FoundDevice SiteFoundDevice(const DeviceRecord& record);

} // namespace ostrell::cli
