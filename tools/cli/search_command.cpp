#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/search_stats.h"
#include "device_export/output_formats.h"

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

} // namespace

int RunSearch(const CommandLine& commandLine, CliContext& context)
{
    const std::string formatWord = commandLine.Get("format").value_or("table");
    const auto format = ParseOutputFormat(formatWord);
    if (!format) {
        throw CliError("--format '" + formatWord + "' is not one of table, json, csv");
    }
    const std::string interfaceAddress = InterfaceOption(commandLine);
    const std::uint32_t waitMs = WaitOption(commandLine);

    const std::vector<FoundDevice> found = context.link.Search(interfaceAddress, waitMs);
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
