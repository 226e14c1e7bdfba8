/*
 * Gives a run of addresses, or DHCP, to several devices in one go. ReadAddressRun settles which of
 * the two it is, then RunBatch reads the other options, searches once and resolves every MAC
 * before it sends anything. The commands go out one at a time with a pause after each, and a
 * refused one does not stop the rest. What was sent is collected for the optional wait in
 * WaitForChanges, what was not is collected for a closing CliError, so order matters: confirmation
 * is printed before that error is raised.
 */
#include "addressing/address_rule.h"
#include "addressing/batch_assignment.h"
#include "addressing/batch_plan.h"
#include "addressing/sent_change.h"
#include "cli/change_check.h"
#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/credentials.h"
#include "cli/device_lookup.h"
#include "device_export/terminal_safe.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

// The addresses asked for. An empty endText means that --end was not given.
struct AddressRun
{
    std::uint32_t begin;
    std::string endText;
    std::string gateway;
};

// An empty result means DHCP, and RunBatch uses that as its only sign of the mode.
std::optional<AddressRun> ReadAddressRun(const CommandLine& commandLine)
{
    if (commandLine.Has("dhcp")) {
        for (const char* option : {"begin", "end", "gateway"}) {
            if (commandLine.Has(option)) {
                throw CliError(std::string("batch: --dhcp cannot be combined with --") + option);
            }
        }
        return std::nullopt;
    }
    // Only --begin is tested here. With --begin given and --gateway missing, the run gets as far
    // as RequiredOption below.
    if (!commandLine.Has("begin")) {
        throw CliError("batch: give --begin and --gateway, or --dhcp");
    }
    AddressRun run;
    const std::string begin = RequiredOption(commandLine, "begin");
    // Must stay ahead of the parse, whose result is dereferenced without a test of its own.
    CheckAddressOption("--begin", begin);
    run.begin = *ParseInetAddr(begin);
    // An end that is given but unusable is an error here: a script's typo must
    // not turn into a run without a limit.
    if (const auto end = commandLine.Get("end")) {
        if (!IsValidAddress(*end)) {
            throw CliError("--end '" + *end + "' is not a valid IPv4 address");
        }
        run.endText = *end;
    }
    run.gateway = RequiredOption(commandLine, "gateway");
    CheckAddressOption("--gateway", run.gateway);
    return run;
}

} // namespace

int RunBatch(const CommandLine& commandLine, CliContext& context)
{
    const std::vector<std::string> macs = MacListOption(commandLine);
    const std::optional<AddressRun> run = ReadAddressRun(commandLine);
    const std::string interfaceAddress = InterfaceOption(commandLine);
    const std::uint32_t waitMs = WaitOption(commandLine);
    const std::optional<std::uint32_t> confirmS = ConfirmOption(commandLine);
    // Read after the other options, so that a bad option ends the run before a password is
    // prompted for.
    const Credentials credentials = ReadCredentials(commandLine, context.passwordSources);

    const std::vector<FoundDevice> found = context.link.Search(interfaceAddress, waitMs);
    // Every device must have answered, and may be sent to, before the first
    // command leaves.
    std::vector<DeviceInfo> devices;
    // devices keeps the order of macs, so index i means the same device in both; the message below
    // and the address given by ApplyTo rely on it.
    for (std::size_t i = 0; i < macs.size(); ++i) {
        devices.push_back(FindDevice(found, macs[i]).device);
        // Spellings that differ only in letter case can reach the same device,
        // which would then take two addresses of the run.
        for (std::size_t k = 0; k < i; ++k) {
            if (devices[k].MacAddress() == devices[i].MacAddress()) {
                throw CliError("the MAC addresses '" + macs[k] + "' and '" + macs[i] +
                               "' name the same device");
            }
        }
    }
    // A second pass, so that a device that did not answer is reported ahead of a MAC conflict on
    // another one.
    for (const std::string& mac : macs) {
        RefuseMacConflict(FindDevice(found, mac));
    }

    const BatchAssignment assignment =
        run ? BatchAssignment::Addresses(BatchPlan(run->begin, run->endText), run->gateway)
            : BatchAssignment::Dhcp();
    // With three devices and a result of 2, indexes 0 and 1 are sent to and index 2 prints "[3/3]"
    // and is skipped. A skipped device joins neither list below, so it does not affect the exit
    // status.
    const std::size_t affected = assignment.DevicesAffected(devices.size());
    const std::string total = std::to_string(devices.size());
    std::vector<std::string> notSent;
    std::vector<SentChange> sentChanges;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        DeviceInfo& device = devices[i];
        const std::string targetMac = device.MacAddress();
        const std::string shownMac = EscapedDeviceText(targetMac);
        const std::string prefix = "[" + std::to_string(i + 1) + "/" + total + "] " + shownMac;
        if (i >= affected) {
            context.err << prefix << ": skipped, past the end address\n";
            continue;
        }
        // Changes the local copy, so the texts, the command and the recorded change below all
        // describe the new settings. Moving it down would announce and send the old ones.
        assignment.ApplyTo(device, i);
        const std::string change = run ? "IP " + EscapedDeviceText(device.IpAddress()) +
                                             ", gateway " +
                                             EscapedDeviceText(device.DefaultGateway())
                                       : "DHCP on";
        // A command the system refused is reported and the run goes on.
        const SendOutcome outcome =
            context.link.SendSetNetwork(targetMac, device.NetworkSettings(), credentials);
        if (outcome.Sent()) {
            sentChanges.push_back(SetNetworkChange(device));
            context.err << prefix << ": " << change << ": sent\n" << std::flush;
        } else {
            notSent.push_back(shownMac);
            context.err << prefix << ": " << change
                        << ": could not be sent: " << DescribeSendOutcome(outcome) << '\n'
                        << std::flush;
        }
        // Runs after a failed command and after the last one too, so three attempts cost three
        // pauses before confirmation starts.
        context.pause(kBatchPauseMs);
    }
    int status = kExitSuccess;
    if (confirmS && !sentChanges.empty()) {
        const std::vector<std::string> waiting =
            WaitForChanges(sentChanges, interfaceAddress, waitMs, *confirmS, context);
        for (const SentChange& change : sentChanges) {
            // WaitForChanges returns the MACs still unconfirmed, so absence from that list is what
            // counts as success.
            const bool shown = std::ranges::find(waiting, change.mac) == waiting.end();
            context.out << EscapedDeviceText(change.mac) << ": "
                        << (shown ? "confirmed" : NotConfirmedWords(*confirmS)) << '\n';
            // One unconfirmed device fixes the status; a later confirmed one does not set it back.
            status = shown ? status : kExitNoDevice;
        }
    }
    // Raised last so that the devices that were reached still get their confirmation lines. The
    // error replaces status, so RunCli ends with kExitError even when a change was also not
    // confirmed.
    if (!notSent.empty()) {
        std::string list;
        for (const std::string& mac : notSent) {
            list += (list.empty() ? "" : ", ") + mac;
        }
        throw CliError(std::to_string(notSent.size()) + " of " + total +
                       " commands could not be sent, to " + list);
    }
    return status;
}

} // namespace ostrell::cli
