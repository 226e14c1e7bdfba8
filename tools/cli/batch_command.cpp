#include "addressing/sent_change.h"
#include "cli/batch_run.h"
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

// What the run was asked for, every value checked and the password read
// before anything is sent.
struct BatchRequest
{
    std::vector<std::string> macs;
    std::optional<AddressRun> run;
    std::string interfaceAddress;
    std::uint32_t waitMs = 0;
    std::optional<std::uint32_t> confirmS;
    Credentials credentials;
};

BatchRequest ReadBatchRequest(const CommandLine& commandLine, const CliContext& context)
{
    BatchRequest request;
    request.macs = MacListOption(commandLine);
    request.run = ReadAddressRun(commandLine);
    request.interfaceAddress = InterfaceOption(commandLine);
    request.waitMs = WaitOption(commandLine);
    request.confirmS = ConfirmOption(commandLine);
    request.credentials = ReadCredentials(commandLine, context.passwordSources);
    return request;
}

// The listed devices in their order. Every device must have answered, and may
// be sent to, before the first command leaves.
std::vector<DeviceInfo> FindListedDevices(const std::vector<FoundDevice>& found,
                                          const std::vector<std::string>& macs)
{
    std::vector<DeviceInfo> devices;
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
    for (const std::string& mac : macs) {
        RefuseMacConflict(FindDevice(found, mac));
    }
    return devices;
}

struct BatchSends
{
    std::vector<SentChange> sent;
    // As shown, for the closing error.
    std::vector<std::string> notSent;
};

// One command to each device in turn, a pause after each, progress on
// standard error. A command the system refused is reported and the run goes
// on.
BatchSends SendToEach(std::vector<DeviceInfo>& devices, const BatchRequest& request,
                      CliContext& context)
{
    const BatchAssignment assignment = Assignment(request.run);
    const std::size_t affected = assignment.DevicesAffected(devices.size());
    const std::string total = std::to_string(devices.size());
    BatchSends sends;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        DeviceInfo& device = devices[i];
        const std::string targetMac = device.MacAddress();
        const std::string shownMac = EscapedDeviceText(targetMac);
        const std::string prefix = "[" + std::to_string(i + 1) + "/" + total + "] " + shownMac;
        if (i >= affected) {
            context.err << prefix << ": skipped, past the end address\n";
            continue;
        }
        assignment.ApplyTo(device, i);
        const std::string change = ChangeWords(request.run, device);
        const SendOutcome outcome =
            context.link.SendSetNetwork(targetMac, device.NetworkSettings(), request.credentials);
        if (outcome.Sent()) {
            sends.sent.push_back(SetNetworkChange(device));
            context.err << prefix << ": " << change << ": sent\n" << std::flush;
        } else {
            sends.notSent.push_back(shownMac);
            context.err << prefix << ": " << change
                        << ": could not be sent: " << DescribeSendOutcome(outcome) << '\n'
                        << std::flush;
        }
        context.pause(kBatchPauseMs);
    }
    return sends;
}

// With --confirm: one line per device sent to; 1 when any did not show its
// change in time.
int ConfirmSent(const std::vector<SentChange>& sent, const BatchRequest& request,
                CliContext& context)
{
    if (!request.confirmS || sent.empty()) {
        return kExitSuccess;
    }
    const std::vector<std::string> waiting =
        WaitForChanges(sent, request.interfaceAddress, request.waitMs, *request.confirmS, context);
    int status = kExitSuccess;
    for (const SentChange& change : sent) {
        const bool shown = std::ranges::find(waiting, change.mac) == waiting.end();
        context.out << EscapedDeviceText(change.mac) << ": "
                    << (shown ? "confirmed" : NotConfirmedWords(*request.confirmS)) << '\n';
        status = shown ? status : kExitNoDevice;
    }
    return status;
}

void RefuseUnsent(const std::vector<std::string>& notSent, std::size_t total)
{
    if (notSent.empty()) {
        return;
    }
    std::string list;
    for (const std::string& mac : notSent) {
        list += (list.empty() ? "" : ", ") + mac;
    }
    throw CliError(std::to_string(notSent.size()) + " of " + std::to_string(total) +
                   " commands could not be sent, to " + list);
}

} // namespace

int RunBatch(const CommandLine& commandLine, CliContext& context)
{
    const BatchRequest request = ReadBatchRequest(commandLine, context);
    std::vector<DeviceInfo> devices = FindListedDevices(
        context.link.Search(request.interfaceAddress, request.waitMs), request.macs);
    const BatchSends sends = SendToEach(devices, request, context);
    const int status = ConfirmSent(sends.sent, request, context);
    RefuseUnsent(sends.notSent, devices.size());
    return status;
}

} // namespace ostrell::cli
