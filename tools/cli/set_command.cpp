/*
 * Changes one device's network settings: checks the options, searches for the device by its MAC,
 * lays the given values over the settings it reported, and sends the complete set back. An address
 * not given on the command line is therefore sent as the device reported it. The checks come
 * before the send, so a CliError from one of them means that no command went out. With a confirm
 * time the run goes on to wait for the change, and that result becomes the exit status.
 */
#include "addressing/address_check.h"
#include "addressing/address_texts.h"
#include "addressing/sent_change.h"
#include "cli/change_check.h"
#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/credentials.h"
#include "cli/device_lookup.h"
#include "device_export/terminal_safe.h"

#include <array>
#include <optional>
#include <vector>

namespace ostrell::cli {
namespace {

struct AddressOption
{
    std::string_view option;
    std::string_view label;
    DeviceInfo::AddressField field;
};

// In the order of AddressTexts, which is the order the addresses are checked in.
constexpr std::array<AddressOption, 5> kAddressOptions = {{
    {"ip", "IP address", DeviceInfo::AddressField::IpAddress},
    {"mask", "subnet mask", DeviceInfo::AddressField::SubnetMask},
    {"gateway", "default gateway", DeviceInfo::AddressField::DefaultGateway},
    {"dns1", "primary DNS", DeviceInfo::AddressField::PrimaryDns},
    {"dns2", "secondary DNS", DeviceInfo::AddressField::SecondaryDns},
}};

// nullopt means the option was not given, which RunSet keeps apart from false: only a given value
// overwrites the device's own DHCP setting.
std::optional<bool> DhcpOption(const CommandLine& commandLine)
{
    const auto value = commandLine.Get("dhcp");
    if (!value) {
        return std::nullopt;
    }
    if (*value == "on") {
        return true;
    }
    if (*value == "off") {
        return false;
    }
    throw CliError("--dhcp '" + *value + "' is neither on nor off");
}

} // namespace

int RunSet(const CommandLine& commandLine, CliContext& context)
{
    const std::string mac = RequiredOption(commandLine, "mac");
    CheckMacText(mac);
    // Option texts are checked before the search, so a mistyped address fails without waiting out
    // the window.
    for (const AddressOption& address : kAddressOptions) {
        if (const auto text = commandLine.Get(address.option)) {
            CheckAddressOption("--" + std::string(address.option), *text);
        }
    }
    const std::optional<bool> dhcp = DhcpOption(commandLine);
    const std::string interfaceAddress = InterfaceOption(commandLine);
    const std::uint32_t waitMs = WaitOption(commandLine);
    const std::optional<std::uint32_t> confirmS = ConfirmOption(commandLine);
    const Credentials credentials = ReadCredentials(commandLine, context.passwordSources);

    const std::vector<FoundDevice> found = context.link.Search(interfaceAddress, waitMs);
    const FoundDevice& target = FindDevice(found, mac);
    RefuseMacConflict(target);
    // A copy to edit, since the search result is only read; it starts with everything the device
    // reported.
    DeviceInfo device = target.device;

    for (const AddressOption& address : kAddressOptions) {
        if (const auto text = commandLine.Get(address.option)) {
            device.StoreAddressText(address.field, *text);
        }
    }
    if (dhcp) {
        device.SetDhcpEnabled(*dhcp);
    }
    // The device's own addresses go back too, so they must pass the same rule.
    const AddressTexts texts = ReadAddressTexts(device);
    if (const auto invalid = FirstInvalidAddress(texts)) {
        // The index counts in the order of AddressTexts, which the option table shares: 2 picks
        // the default gateway and --gateway.
        const AddressOption& address = kAddressOptions[*invalid];
        throw CliError("the device's " + std::string(address.label) + " " +
                       QuotedDeviceText(texts[*invalid]) + " is not a valid IPv4 address; give --" +
                       std::string(address.option) + "; nothing was sent");
    }

    const std::string targetMac = device.MacAddress();
    const std::string shownMac = EscapedDeviceText(targetMac);
    const SendOutcome outcome =
        context.link.SendSetNetwork(targetMac, device.NetworkSettings(), credentials);
    if (!outcome.Sent()) {
        throw CliError("the set-network command to " + shownMac +
                       " could not be sent: " + DescribeSendOutcome(outcome));
    }
    // Flushed at once so that the line is visible while the wait below runs.
    context.out << "set-network command sent to " << shownMac << '\n' << std::flush;
    // Without a confirm time, success means only that the command was sent, not that the device
    // took it.
    if (!confirmS) {
        return kExitSuccess;
    }
    const auto waiting =
        WaitForChanges({SetNetworkChange(device)}, interfaceAddress, waitMs, *confirmS, context);
    return ReportOneChange(waiting, *confirmS, context);
}

} // namespace ostrell::cli
