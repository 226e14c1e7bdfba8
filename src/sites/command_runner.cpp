/*
 * Runs one set, reset or reboot command: search for the device, check it, send, and then search
 * again if a confirmation was asked for. FindTarget and WithSettings throw a Refusal when the
 * command cannot go ahead, and RunDeviceCommand turns it into the Refused answer. A Refusal is
 * thrown only before Sent is answered, so a command's answers are either Refused alone, or Sent,
 * followed by Confirmed or NotConfirmed when confirmS is set.
 */
#include "sites/command_runner.h"

#include "addressing/address_check.h"
#include "addressing/address_texts.h"
#include "addressing/sent_change.h"
#include "device_export/terminal_safe.h"
#include "device_list/change_confirmation.h"
#include "discovery/mac_lookup.h"
#include "platform/secure_wipe.h"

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

struct Refusal
{
    std::string reason;
};

// The checks run in this order so that lookup.device is read only after the ambiguous and
// not-found results have been ruled out.
const FoundDevice& FindTarget(const SearchResult& result, const std::string& mac)
{
    if (!result.outcome.Ran()) {
        throw Refusal{"the search could not start: " + DescribeSearchOutcome(result.outcome)};
    }
    const MacLookup lookup = LookUpMac(result.devices, mac);
    if (lookup.match == MacMatch::Ambiguous) {
        throw Refusal{"the MAC address '" + EscapedDeviceText(mac) +
                      "' matches several devices when letter case is ignored"};
    }
    if (lookup.match == MacMatch::NotFound) {
        throw Refusal{"no device with MAC address '" + EscapedDeviceText(mac) +
                      "' answered the search; nothing was sent"};
    }
    if (lookup.device->macConflict) {
        throw Refusal{EscapedDeviceText(mac) +
                      " answered differently (a MAC conflict): no command goes to it until a "
                      "search gets one consistent answer; nothing was sent"};
    }
    return *lookup.device;
}

// Works on its own copy of the device: settings that the command leaves out keep the value the
// device reported, and the whole set is sent.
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
    // The index counts in the order of AddressTexts and is used for kAddressFields as well, so
    // reordering one without the other would name the wrong field.
    if (const auto invalid = FirstInvalidAddress(texts)) {
        throw Refusal{"the device's " + std::string(kAddressFields[*invalid].label) + " " +
                      QuotedDeviceText(texts[*invalid]) +
                      " is not a valid IPv4 address; give it in the settings; nothing was sent"};
    }
    return device;
}

// The time is looked at only between searches, so the last one may end after the limit. With 0
// seconds no search is made and the result is false.
bool ChangeShows(const SentChange& change, SegmentLink& link, std::uint32_t seconds,
                 const std::function<Clock::time_point()>& now)
{
    ChangeConfirmation confirmation;
    confirmation.Begin({change});
    const Clock::time_point end = now() + std::chrono::seconds(seconds);
    while (!confirmation.WaitingMacs().empty() && now() < end) {
        confirmation.SearchStarted();
        const SearchResult result =
            link.Search([early = confirmation](const FoundDevice& found) mutable {
                early.Check({&found.device, 1});
                return early.WaitingMacs().empty();
            });
        // A search that could not start brings no answers, so waiting ends here and the change
        // counts as not shown.
        if (!result.outcome.Ran()) {
            break;
        }
        std::vector<DeviceInfo> answers;
        for (const FoundDevice& found : result.devices) {
            answers.push_back(found.device);
        }
        confirmation.Check(answers);
    }
    return confirmation.WaitingMacs().empty();
}

} // namespace

void RunDeviceCommand(SiteCommand& command, SegmentLink& link, Clock::time_point deadline,
                      const std::function<Clock::time_point()>& now, const AnswerSink& answer)
{
    // Wipes the password on every way out, including a refusal before the send.
    platform::WipeOnExit wipe(command.password);
    try {
        // Only the exact text ends the search: a match with letter case
        // ignored must wait for the whole window to be sure it is the only one.
        const SearchResult result = link.Search([&command](const FoundDevice& found) {
            return found.device.MacAddress() == command.mac;
        });
        const FoundDevice& target = FindTarget(result, command.mac);
        // From here on the device's own spelling is used, since the lookup may have matched the
        // command's text in other letter case.
        const std::string targetMac = target.device.MacAddress();
        std::optional<DeviceInfo> sentDevice;
        // Done before the send, so an invalid address is refused while the device is still
        // untouched.
        if (command.verb == CommandVerb::Set) {
            sentDevice = WithSettings(target.device, command.settings);
        }
        // Checked after the search, which takes time itself, and right before the send. A command
        // exactly at its deadline still goes out.
        if (now() > deadline) {
            throw Refusal{"the command expired before it could be sent; nothing was sent"};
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
            throw Refusal{"search is not a device command"};
        case CommandVerb::Reboot:
            outcome = link.SendReboot(targetMac, login);
            change = RebootChange(targetMac);
            break;
        }
        // The send was the last use of the password, so it is wiped now and not kept through a
        // confirmation that can last confirmS seconds.
        platform::SecureWipe(command.password);
        if (!outcome.Sent()) {
            throw Refusal{"the command to " + EscapedDeviceText(targetMac) +
                          " could not be sent: " + DescribeSendOutcome(outcome)};
        }
        answer(AnswerState::Sent, {});
        // Without a confirmation time, Sent is the last answer.
        if (!command.confirmS) {
            return;
        }
        if (ChangeShows(change, link, *command.confirmS, now)) {
            answer(AnswerState::Confirmed, {});
        } else {
            answer(AnswerState::NotConfirmed,
                   "not confirmed within " + std::to_string(*command.confirmS) + " s");
        }
    } catch (const Refusal& refusal) {
        answer(AnswerState::Refused, refusal.reason);
    }
}

} // namespace ostrell::sites
