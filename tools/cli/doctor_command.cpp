#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/doctor_output.h"
#include "diagnosis/doctor_report.h"
#include "diagnosis/run_diagnosis.h"
#include "host_check/host_interfaces.h"

#include <chrono>

namespace ostrell::cli {
namespace {

// Has to match the start of the message thrown by EngineDeviceLink::SearchLive. If the two differ,
// the prefix simply stays in the reported failure.
constexpr std::string_view kNotStarted = "the search could not start: ";

// The doctor's search through the CLI's device link, its failures in the
// link's own words.
diagnosis::DoctorSearcher LinkSearcher(DeviceLink& link, std::uint32_t waitMs)
{
    // The lambda holds the link by reference, so it must not outlive it.
    return [&link, waitMs](const std::string& address) -> diagnosis::DoctorSearchAnswer {
        try {
            std::vector<FoundDevice> found = link.Search(address, waitMs);
            return {std::move(found), link.LastSearchCounters(), std::nullopt};
        } catch (const CliError& error) {
            // A view into the exception's own text, hence the copy into a std::string before the
            // handler ends.
            const std::string_view why = error.what();
            return {
                {},
                {},
                std::string(why.starts_with(kNotStarted) ? why.substr(kNotStarted.size()) : why)};
        }
    };
}

} // namespace

DoctorHost RealDoctorHost()
{
    return {platform::ListHostInterfaces, diagnosis::GatherHostFindings};
}

int RunDoctor(const CommandLine& commandLine, CliContext& context)
{
    const std::string format = commandLine.Get("format").value_or("table");
    if (format != "table" && format != "json") {
        throw CliError("--format '" + format + "' is not one of table, json");
    }
    const std::string selection = commandLine.Get("interface").value_or("all");
    if (selection.empty()) {
        throw CliError("--interface needs an interface name, one of its IPv4 addresses or 'all'");
    }
    const std::uint32_t waitMs = WaitOption(commandLine);

    const DoctorHost& host = context.doctorHost;
    // Calling an empty std::function would throw std::bad_function_call, so both are tested before
    // either is used.
    if (!host.listInterfaces || !host.gatherFindings) {
        throw CliError("doctor: no host to check here");
    }

    const auto started = std::chrono::steady_clock::now();
    auto interfaces = diagnosis::SelectInterfaces(host.listInterfaces(), selection);
    if (!interfaces) {
        throw CliError("--interface " + selection +
                       ": no network interface of this host has this name or IPv4 address");
    }
    const bool everyInterface = selection == "all";
    diagnosis::HostFindings findings = host.gatherFindings(std::move(*interfaces));
    diagnosis::SearchRun search =
        diagnosis::RunDoctorSearch(findings, everyInterface, LinkSearcher(context.link, waitMs));
    // The findings may be moved only here, after the search has read them.
    const diagnosis::DoctorReport report =
        diagnosis::MakeDoctorReport(std::move(findings), std::move(search));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);

    context.out << (format == "json" ? FormatDoctorJson(report, elapsed)
                                     : FormatDoctorTable(report))
                << std::flush;
    return report.AnyDevices() ? kExitSuccess : kExitNoDevice;
}

} // namespace ostrell::cli
