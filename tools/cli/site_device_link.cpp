#include "cli/site_device_link.h"

#include "discovery/readings.h"
#include "site_console/device_of_record.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

namespace ostrell::cli {

FoundDevice SiteFoundDevice(const DeviceRecord& record)
{
    FoundDevice found;
    found.device = site_console::DeviceInfoOfRecord(record);
    found.macConflict = HasMark(record.marks, MarkKind::MacConflict);
    return found;
}

std::vector<FoundDevice> SiteDeviceLink::Search(const std::string&, std::uint32_t windowMs)
{
    // The first look is what the broker keeps; a later one waits for what
    // the agent's searches publish meanwhile.
    if (std::exchange(m_searched, true)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(windowMs));
    }
    std::vector<FoundDevice> found;
    for (const site_console::SiteDevice& device :
         m_runner.Console().Picture().PresentDevices(m_runner.Site())) {
        found.push_back(SiteFoundDevice(device.state.record));
    }
    return found;
}

SendOutcome SiteDeviceLink::Send(sites::SiteCommand& command, const Credentials& credentials)
{
    command.user = std::string(credentials.userName);
    command.password = std::string(credentials.password);
    SendOutcome outcome{SendEnd::SocketFailed, "no answer from site " + m_runner.Site()};
    m_runner.Follow(command, [&](const site_console::AnswerReport& answer) {
        if (answer.state == sites::AnswerState::Sent) {
            outcome = {SendEnd::Sent, {}};
        } else if (answer.state == sites::AnswerState::Refused) {
            outcome = {SendEnd::Refused, RefusedError(m_runner.Site(), answer).what()};
        }
    });
    return outcome;
}

SendOutcome
SiteDeviceLink::SendSetNetwork(std::string_view targetMac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials)
{
    DeviceInfo wanted;
    std::ranges::copy(settings, wanted.NetworkSettings().begin());
    // What differs from the device as its agent last published it: the
    // agent puts the rest back from the device's own answer, as set does.
    std::optional<DeviceRecord> known;
    for (const site_console::SiteDevice& device :
         m_runner.Console().Picture().PresentDevices(m_runner.Site())) {
        if (device.state.record.mac == targetMac) {
            known = device.state.record;
        }
    }
    sites::SiteCommand command;
    command.verb = sites::CommandVerb::Set;
    command.mac = std::string(targetMac);
    const auto change = [&known](std::optional<std::string>& field, std::string value,
                                 const std::string DeviceRecord::*now) {
        if (!known || (*known).*now != value) {
            field = std::move(value);
        }
    };
    change(command.settings.ip, LocalText(wanted.IpAddress()), &DeviceRecord::ip);
    change(command.settings.mask, LocalText(wanted.SubnetMask()), &DeviceRecord::mask);
    change(command.settings.gateway, LocalText(wanted.DefaultGateway()), &DeviceRecord::gateway);
    change(command.settings.dns1, LocalText(wanted.PrimaryDns()), &DeviceRecord::dns1);
    change(command.settings.dns2, LocalText(wanted.SecondaryDns()), &DeviceRecord::dns2);
    if (!known || known->dhcp != wanted.DhcpEnabled() || command.settings.Empty()) {
        command.settings.dhcp = wanted.DhcpEnabled();
    }
    return Send(command, credentials);
}

SendOutcome SiteDeviceLink::SendFactoryReset(std::string_view targetMac,
                                             const Credentials& credentials)
{
    sites::SiteCommand command;
    command.verb = sites::CommandVerb::Reset;
    command.mac = std::string(targetMac);
    return Send(command, credentials);
}

SendOutcome SiteDeviceLink::SendReboot(std::string_view targetMac, const Credentials& credentials)
{
    sites::SiteCommand command;
    command.verb = sites::CommandVerb::Reboot;
    command.mac = std::string(targetMac);
    return Send(command, credentials);
}

} // namespace ostrell::cli
