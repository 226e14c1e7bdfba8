/*
 * Resets or reboots one device, found by a search just before the command is sent. The options and
 * credentials are read first, so bad input fails before anything goes out on the network. The
 * search must come before the send, because the link sends from the interface of its last search.
 * With --confirm, the change is then awaited using the same interface and search window.
 */
#include "addressing/sent_change.h"
#include "cli/change_check.h"
#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/credentials.h"
#include "cli/device_lookup.h"
#include "device_export/terminal_safe.h"

#include <optional>
#include <vector>

namespace ostrell::cli {

int RunDeviceCommand(const CommandLine& commandLine, CliContext& context)
{
    // Any command name other than "reboot" takes the factory-reset path, so callers must pass only
    // the two.
    const bool reboot = commandLine.command == "reboot";
    const std::string mac = RequiredOption(commandLine, "mac");
    CheckMacText(mac);
    const std::string interfaceAddress = InterfaceOption(commandLine);
    const std::uint32_t waitMs = WaitOption(commandLine);
    const std::optional<std::uint32_t> confirmS = ConfirmOption(commandLine);
    const Credentials credentials = ReadCredentials(commandLine, context.passwordSources);

    const std::vector<FoundDevice> found = context.link.Search(interfaceAddress, waitMs);
    const FoundDevice& target = FindDevice(found, mac);
    RefuseMacConflict(target);
    const std::string targetMac = target.device.MacAddress();
    const SendOutcome outcome = reboot ? context.link.SendReboot(targetMac, credentials)
                                       : context.link.SendFactoryReset(targetMac, credentials);
    const std::string what = reboot ? "reboot" : "factory-reset";
    // The MAC text comes from the device's answer, so it is escaped for display; the command
    // itself carries the raw text.
    const std::string shownMac = EscapedDeviceText(targetMac);
    if (!outcome.Sent()) {
        throw CliError("the " + what + " command to " + shownMac +
                       " could not be sent: " + DescribeSendOutcome(outcome));
    }
    context.out << what << " command sent to " << shownMac << '\n' << std::flush;
    // Without --confirm, success means only that the system took the command, not that the device
    // acted on it.
    if (!confirmS) {
        return kExitSuccess;
    }
    const SentChange change = reboot ? RebootChange(targetMac) : FactoryResetChange(targetMac);
    const auto waiting = WaitForChanges({change}, interfaceAddress, waitMs, *confirmS, context);
    return ReportOneChange(waiting, *confirmS, context);
}

} // namespace ostrell::cli
