#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/search_stats.h"
#include "device_export/output_formats.h"

#include <ostream>
#include <vector>

namespace ostrell::cli {

namespace {

// After the result, so that it never mixes with it; JSON as the last line of
// standard error for a script that reads the result as JSON.
void PrintStats(const DeviceLink& link, OutputFormat format, std::ostream& err)
{
    const SearchCounters counters = link.LastSearchCounters();
    if (format == OutputFormat::Json) {
        err << FormatSearchStatsJson(counters) << '\n' << std::flush;
    } else {
        err << "ostrell-cli: search statistics\n" << FormatSearchStatsWords(counters) << std::flush;
    }
}

// A range that no request reached (no route to it) is named with the
// system's reason; the others were searched.
void WarnRefusedTargets(const DeviceLink& link, std::ostream& err)
{
    for (const RequestCounts& counts : link.LastSearchCounters().requests) {
        if (counts.refused > 0) {
            err << "ostrell-cli: " << counts.refused << " of " << counts.sent + counts.refused
                << " requests to " << counts.target << " were refused: " << counts.refusedReason
                << "\n";
        }
    }
}

} // namespace

int RunSearch(const CommandLine& commandLine, CliContext& context)
{
    const std::string formatWord = commandLine.Get("format").value_or("table");
    const auto format = ParseOutputFormat(formatWord);
    if (!format) {
        throw CliError("--format '" + formatWord + "' is not one of table, json, csv");
    }
    std::vector<TargetRange> targets;
    if (const auto targetWord = commandLine.Get("target")) {
        TargetList list = ParseTargetList(*targetWord);
        if (!list.error.empty()) {
            throw CliError("--target: " + list.error);
        }
        targets = std::move(list.ranges);
    }
    // Replies across a router come in wherever the route goes: every interface
    // listens unless one is named.
    const std::string interfaceAddress = targets.empty() || commandLine.Has("interface")
                                             ? InterfaceOption(commandLine)
                                             : std::string(kAllInterfaces);
    const std::uint32_t waitMs = WaitOption(commandLine);

    const std::vector<FoundDevice> found =
        targets.empty() ? context.link.Search(interfaceAddress, waitMs)
                        : context.link.SearchDirected(interfaceAddress, waitMs, targets);
    if (!targets.empty()) {
        WarnRefusedTargets(context.link, context.err);
    }
    const std::vector<DeviceRecord> records = MakeDeviceRecords(found);
    // Scripts still get a well-formed empty document; people get the message.
    if (!records.empty() || *format != OutputFormat::Table) {
        context.out << FormatDevices(*format, records) << std::flush;
    }
    const bool stats = commandLine.Has("stats");
    if (records.empty()) {
        context.err << "ostrell-cli: no device answered\n";
        if (stats) {
            PrintStats(context.link, *format, context.err);
        }
        return kExitNoDevice;
    }
    // The list is whole as far as it goes; the reader must know it may not be all.
    if (found.size() >= context.link.RecordBound()) {
        context.err << "ostrell-cli: the search kept its limit of " << context.link.RecordBound()
                    << " devices; more devices may have answered and are not listed\n";
    }
    if (stats) {
        PrintStats(context.link, *format, context.err);
    }
    return kExitSuccess;
}

} // namespace ostrell::cli
