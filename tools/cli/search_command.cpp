#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/search_goal.h"
#include "cli/search_stats.h"
#include "device_export/output_formats.h"
#include "platform/process_signals.h"

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

// One JSON object per line, each written the moment its device is kept.
constexpr std::string_view kJsonLines = "jsonl";

// Writes each device's line as it is kept. The marks that depend on other
// answers (ip_conflict, mac_conflict) are known only when the window ends:
// a device whose line changed by then is written once more, so a reader
// that keeps the last line of each MAC has the same records as --format json.
class JsonLineWriter
{
public:
    explicit JsonLineWriter(CliContext& context) : m_context(context) {}

    // False once the output cannot be written: the search need not go on.
    bool Kept(const FoundDevice& found)
    {
        const std::string line = FormatJsonLine(MakeDeviceRecords({&found, 1}).front());
        if (!Write(line)) {
            return false;
        }
        m_lines.push_back(line);
        return true;
    }

    void Finish(std::span<const DeviceRecord> records)
    {
        for (std::size_t i = 0; i < records.size() && !m_stopped; ++i) {
            const std::string line = FormatJsonLine(records[i]);
            if (i >= m_lines.size() || m_lines[i] != line) {
                Write(line);
            }
        }
    }

private:
    bool Write(const std::string& line)
    {
        if (m_stopped) {
            return false;
        }
        errno = 0;
        m_context.out << line << std::flush;
        if (!m_context.out) {
            m_stopped = true;
            // A reader that closed the pipe (`| head -1`) has all it wanted;
            // any other failure is reported at the end.
            m_context.outputClosed = errno == EPIPE;
        }
        return !m_stopped;
    }

    CliContext& m_context;
    std::vector<std::string> m_lines;
    bool m_stopped = false;
};

// After the result, so that it never mixes with it; JSON as the last line of
// standard error for a script that reads the result as JSON.
void PrintStats(const DeviceLink& link, bool json, std::ostream& err)
{
    const SearchCounters counters = link.LastSearchCounters();
    if (json) {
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
    const bool jsonLines = formatWord == kJsonLines;
    const auto format =
        jsonLines ? std::optional(OutputFormat::Json) : ParseOutputFormat(formatWord);
    if (!format) {
        throw CliError("--format '" + formatWord + "' is not one of table, json, jsonl, csv");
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
    const std::optional<SearchGoal> goal = SearchGoal::FromOptions(commandLine);
    const bool stats = commandLine.Has("stats");

    JsonLineWriter writer(context);
    LiveSearch live;
    live.targets = targets;
    if (jsonLines) {
        platform::IgnoreBrokenPipeSignal();
        live.onKept = [&writer](const FoundDevice& found) { return writer.Kept(found); };
    }
    if (goal) {
        live.endsSearch = [tracker = *goal](const FoundDevice& found) mutable {
            return tracker.Note(found.device.MacAddress());
        };
    }
    const std::vector<FoundDevice> found = context.link.SearchLive(interfaceAddress, waitMs, live);
    if (!targets.empty()) {
        WarnRefusedTargets(context.link, context.err);
    }
    if (context.outputClosed) {
        return kExitSuccess;
    }
    const std::vector<DeviceRecord> records = MakeDeviceRecords(found);
    if (jsonLines) {
        writer.Finish(records);
    } else if (!records.empty() || *format != OutputFormat::Table) {
        // Scripts still get a well-formed empty document; people get the message.
        context.out << FormatDevices(*format, records) << std::flush;
    }
    if (context.outputClosed) {
        return kExitSuccess;
    }
    if (records.empty()) {
        context.err << "ostrell-cli: no device answered\n";
        if (stats) {
            PrintStats(context.link, *format == OutputFormat::Json, context.err);
        }
        return kExitNoDevice;
    }
    // The list is whole as far as it goes; the reader must know it may not be all.
    if (found.size() >= context.link.RecordBound()) {
        context.err << "ostrell-cli: the search kept its limit of " << context.link.RecordBound()
                    << " devices; more devices may have answered and are not listed\n";
    }
    int status = kExitSuccess;
    if (goal) {
        const SearchGoal reached = GoalAfter(*goal, found);
        if (!reached.Reached()) {
            context.err << "ostrell-cli: the window ended first: " << reached.MissingWords()
                        << '\n';
            status = kExitNoDevice;
        }
    }
    if (stats) {
        PrintStats(context.link, *format == OutputFormat::Json, context.err);
    }
    return status;
}

} // namespace ostrell::cli
