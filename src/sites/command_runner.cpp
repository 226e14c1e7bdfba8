#include "sites/command_runner.h"

#include "addressing/address_check.h"
#include "addressing/address_texts.h"
#include "addressing/sent_change.h"
#include "device_export/terminal_safe.h"
#include "platform/secure_wipe.h"
#include "sites/command_steps.h"

#include <array>
#include <optional>

namespace ostrell::sites {
namespace {

struct AddressField
{
    // Pointer to the member of NetworkSettingsChange, so that one loop can go through all five
    // addresses.
    std::optional<std::string> NetworkSettingsChange::*value;
    DeviceInfo::AddressField field;
    std::string_view label;
};

// In the order of AddressTexts, which is the order the addresses are checked in.
constexpr std::array<AddressField, 5> kAddressFields = {{
    {&NetworkSettingsChange::ip, DeviceInfo::AddressField::IpAddress, "IP address"},
    {&NetworkSettingsChange::mask, DeviceInfo::AddressField::SubnetMask, "subnet mask"},
    {&NetworkSettingsChange::gateway, DeviceInfo::AddressField::DefaultGateway, "default gateway"},
    {&NetworkSettingsChange::dns1, DeviceInfo::AddressField::PrimaryDns, "primary DNS"},
    {&NetworkSettingsChange::dns2, DeviceInfo::AddressField::SecondaryDns, "secondary DNS"},
}};

DeviceInfo WithSettings(DeviceInfo device, const NetworkSettingsChange& settings)
{
    for (const AddressField& address : kAddressFields) {
        if (const auto& text = settings.*(address.value)) {
            device.StoreAddressText(address.field, *text);
        }
    }
    if (settings.dhcp) {
        device.SetDhcpEnabled(*settings.dhcp);
    }
    // The device's own addresses go back too, so they must pass the same rule.
    const AddressTexts texts = ReadAddressTexts(device);
    if (const auto invalid = FirstInvalidAddress(texts)) {
        throw CommandRefused{
            "the device's " + std::string(kAddressFields[*invalid].label) + " " +
            QuotedDeviceText(texts[*invalid]) +
            " is not a valid IPv4 address; give it in the settings; nothing was sent"};
    }
    return device;
}

} // namespace

void RunDeviceCommand(SiteCommand& command, SegmentLink& link, Clock::time_point deadline,
                      const std::function<Clock::time_point()>& now, const AnswerSink& answer)
{
    platform::WipeOnExit wipe(command.password);
    try {
        // Only the exact text ends the search: a match with letter case
        // ignored must wait for the whole window to be sure it is the only one.
        const SearchResult result = link.Search([&command](const FoundDevice& found) {
            return found.device.MacAddress() == command.mac;
        });
        const FoundDevice& target = FindTarget(result, command.mac);
        const std::string targetMac = target.device.MacAddress();
        std::optional<DeviceInfo> sentDevice;
        if (command.verb == CommandVerb::Set) {
            sentDevice = WithSettings(target.device, command.settings);
        }
        if (now() > deadline) {
            throw CommandRefused{"the command expired before it could be sent; nothing was sent"};
        }
        const Credentials login{command.user, command.password};
        SendOutcome outcome;
        SentChange change;
        switch (command.verb) {
        case CommandVerb::Set:
            outcome = link.SendSetNetwork(targetMac, sentDevice->NetworkSettings(), login);
            change = SetNetworkChange(*sentDevice);
            break;
        case CommandVerb::Reset:
            outcome = link.SendFactoryReset(targetMac, login);
            change = FactoryResetChange(targetMac);
            break;
        case CommandVerb::Search:
        case CommandVerb::Batch:
            throw CommandRefused{"not a command for one device"};
        case CommandVerb::Reboot:
            outcome = link.SendReboot(targetMac, login);
            change = RebootChange(targetMac);
            break;
        }
        platform::SecureWipe(command.password);
        if (!outcome.Sent()) {
            throw CommandRefused{"the command to " + EscapedDeviceText(targetMac) +
                                 " could not be sent: " + DescribeSendOutcome(outcome)};
        }
        answer(AnswerState::Sent, {});
        if (!command.confirmS) {
            return;
        }
        if (WaitForChanges({change}, link, *command.confirmS, now).empty()) {
            answer(AnswerState::Confirmed, {});
        } else {
            answer(AnswerState::NotConfirmed,
                   "not confirmed within " + std::to_string(*command.confirmS) + " s");
        }
    } catch (const CommandRefused& refusal) {
        answer(AnswerState::Refused, refusal.reason);
    }
}

} // namespace ostrell::sites
