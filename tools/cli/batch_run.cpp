#include "cli/batch_run.h"

#include "addressing/address_rule.h"
#include "addressing/batch_plan.h"
#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "device_export/terminal_safe.h"

namespace ostrell::cli {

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
    if (!commandLine.Has("begin")) {
        throw CliError("batch: give --begin and --gateway, or --dhcp");
    }
    AddressRun run;
    run.beginText = RequiredOption(commandLine, "begin");
    CheckAddressOption("--begin", run.beginText);
    run.begin = *ParseInetAddr(run.beginText);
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

BatchAssignment Assignment(const std::optional<AddressRun>& run)
{
    return run ? BatchAssignment::Addresses(BatchPlan(run->begin, run->endText), run->gateway)
               : BatchAssignment::Dhcp();
}

std::string ChangeWords(const std::optional<AddressRun>& run, const DeviceInfo& device)
{
    return run ? "IP " + EscapedDeviceText(device.IpAddress()) + ", gateway " +
                     EscapedDeviceText(device.DefaultGateway())
               : "DHCP on";
}

} // namespace ostrell::cli
