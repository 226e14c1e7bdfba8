// set, reset and reboot through a site's agent: the command goes to the
// agent with this console's response topic, and its answers are followed
// to the same output and exit status as on the local network.
#include "cli/batch_run.h"
#include "cli/change_check.h"
#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/credentials.h"
#include "cli/site_connection.h"
#include "cli/site_rows.h"
#include "cli/site_runner.h"
#include "device_export/terminal_safe.h"
#include "discovery/mac_lookup.h"

#include <array>

namespace ostrell::cli {
namespace {

using sites::AnswerState;

// The login as the command line gives it, into the command (wiped there).
void TakeLogin(const CommandLine& commandLine, CliContext& context, sites::SiteCommand& command)
{
    const Credentials credentials = ReadCredentials(commandLine, context.passwordSources);
    command.user = credentials.userName;
    command.password = credentials.password;
}

// The device's MAC as its agent last saw it, for the output; the typed text
// when the picture does not know it.
std::string ShownMac(const site_console::SitePicture& picture, const std::string& site,
                     const std::string& mac)
{
    std::vector<FoundDevice> found;
    for (const site_console::SiteDevice& device : picture.PresentDevices(site)) {
        FoundDevice listed;
        listed.device.SetMacAddress(device.state.record.mac);
        found.push_back(listed);
    }
    const MacLookup lookup = LookUpMac(found, mac);
    return EscapedDeviceText(lookup.match == MacMatch::NotFound || lookup.device == nullptr
                                 ? mac
                                 : lookup.device->device.MacAddress());
}

// One command to one device: "... command sent to MAC", then with --confirm
// "confirmed" or "not confirmed within N s" (exit 1), as on the local network.
int RunOne(const CommandLine& commandLine, CliContext& context, SiteRunner& runner,
           sites::SiteCommand& command, std::string_view what)
{
    TakeLogin(commandLine, context, command);
    if (const auto status = runner.Open()) {
        return *status;
    }
    const std::string shownMac = ShownMac(runner.Picture(), runner.Site(), command.mac);
    int status = kExitSuccess;
    const auto failed = runner.Follow(command, [&](const site_console::AnswerReport& a) {
        switch (a.state) {
        case AnswerState::Accepted:
            break;
        case AnswerState::Sent:
            context.out << what << " command sent to " << shownMac << '\n' << std::flush;
            break;
        case AnswerState::Confirmed:
            context.out << "confirmed\n";
            break;
        case AnswerState::NotConfirmed:
            context.out << NotConfirmedWords(command.confirmS.value_or(0)) << '\n';
            status = kExitNoDevice;
            break;
        case AnswerState::Refused:
            throw RefusedError(runner.Site(), a);
        }
    });
    return failed.value_or(status);
}

struct AddressOption
{
    std::string_view option;
    std::optional<std::string> sites::NetworkSettingsChange::*field;
};

constexpr std::array<AddressOption, 5> kAddressOptions = {{
    {"ip", &sites::NetworkSettingsChange::ip},
    {"mask", &sites::NetworkSettingsChange::mask},
    {"gateway", &sites::NetworkSettingsChange::gateway},
    {"dns1", &sites::NetworkSettingsChange::dns1},
    {"dns2", &sites::NetworkSettingsChange::dns2},
}};

} // namespace

int RunSiteDeviceCommand(const CommandLine& commandLine, CliContext& context)
{
    RefuseLocalOptions(commandLine, {"mac", "user", "password-file", "confirm"});
    const bool reboot = commandLine.command == "reboot";
    sites::SiteCommand command;
    command.verb = reboot ? sites::CommandVerb::Reboot : sites::CommandVerb::Reset;
    command.mac = RequiredOption(commandLine, "mac");
    CheckMacText(command.mac);
    command.confirmS = ConfirmOption(commandLine);
    SiteRunner runner(commandLine, context);
    return RunOne(commandLine, context, runner, command, reboot ? "reboot" : "factory-reset");
}

int RunSiteSet(const CommandLine& commandLine, CliContext& context)
{
    RefuseLocalOptions(commandLine, {"mac", "ip", "mask", "gateway", "dns1", "dns2", "dhcp", "user",
                                     "password-file", "confirm"});
    sites::SiteCommand command;
    command.verb = sites::CommandVerb::Set;
    command.mac = RequiredOption(commandLine, "mac");
    CheckMacText(command.mac);
    for (const AddressOption& address : kAddressOptions) {
        if (const auto text = commandLine.Get(address.option)) {
            CheckAddressOption("--" + std::string(address.option), *text);
            command.settings.*(address.field) = *text;
        }
    }
    if (const auto dhcp = commandLine.Get("dhcp")) {
        if (*dhcp != "on" && *dhcp != "off") {
            throw CliError("--dhcp '" + *dhcp + "' is neither on nor off");
        }
        command.settings.dhcp = *dhcp == "on";
    }
    if (command.settings.Empty()) {
        throw CliError("set --site: give at least one of --ip, --mask, --gateway, --dns1, --dns2, "
                       "--dhcp");
    }
    command.confirmS = ConfirmOption(commandLine);
    SiteRunner runner(commandLine, context);
    return RunOne(commandLine, context, runner, command, "set-network");
}

int RunSiteBatch(const CommandLine& commandLine, CliContext& context)
{
    RefuseLocalOptions(commandLine, {"mac", "begin", "end", "gateway", "dhcp", "user",
                                     "password-file", "confirm"});
    sites::SiteCommand command;
    command.verb = sites::CommandVerb::Batch;
    command.macs = MacListOption(commandLine);
    if (command.macs.size() > sites::kMaxBatchDevices) {
        throw CliError("batch --site: at most " + std::to_string(sites::kMaxBatchDevices) +
                       " devices go in one command to an agent");
    }
    const std::optional<AddressRun> run = ReadAddressRun(commandLine);
    if (run) {
        command.batch.begin = run->beginText;
        command.batch.end = run->endText;
        command.batch.gateway = run->gateway;
    }
    command.confirmS = ConfirmOption(commandLine);
    SiteRunner runner(commandLine, context);
    TakeLogin(commandLine, context, command);
    if (const auto status = runner.Open()) {
        return *status;
    }
    // The progress lines as the local batch words them: the agent gives
    // device i the same address of the run.
    const BatchAssignment assignment = Assignment(run);
    const std::string total = std::to_string(command.macs.size());
    int status = kExitSuccess;
    const std::vector<std::string> macs = command.macs;
    const auto failed = runner.Follow(command, [&](const site_console::AnswerReport& answer) {
        const auto listed = std::ranges::find(macs, answer.mac);
        if (answer.mac.empty() || listed == macs.end()) {
            // About the whole command.
            if (answer.state == AnswerState::Refused) {
                throw RefusedError(runner.Site(), answer);
            }
            status = answer.state == AnswerState::NotConfirmed ? kExitNoDevice : status;
            return;
        }
        const std::size_t i = static_cast<std::size_t>(listed - macs.begin());
        const std::string shownMac = ShownMac(runner.Picture(), runner.Site(), *listed);
        const std::string prefix = "[" + std::to_string(i + 1) + "/" + total + "] " + shownMac;
        DeviceInfo device;
        assignment.ApplyTo(device, i);
        switch (answer.state) {
        case AnswerState::Accepted:
            break;
        case AnswerState::Sent:
            context.err << prefix << ": " << ChangeWords(run, device) << ": sent\n" << std::flush;
            break;
        case AnswerState::Refused:
            context.err << prefix << ": "
                        << (i < assignment.DevicesAffected(macs.size())
                                ? ChangeWords(run, device) + ": "
                                : std::string())
                        << answer.reason << '\n'
                        << std::flush;
            break;
        case AnswerState::Confirmed:
            context.out << shownMac << ": confirmed\n";
            break;
        case AnswerState::NotConfirmed:
            context.out << shownMac << ": " << NotConfirmedWords(command.confirmS.value_or(0))
                        << '\n';
            status = kExitNoDevice;
            break;
        }
    });
    return failed.value_or(status);
}

} // namespace ostrell::cli
