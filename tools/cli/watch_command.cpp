#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/watch_events.h"
#include "device_export/output_formats.h"
#include "device_export/terminal_safe.h"
#include "platform/clock.h"
#include "platform/process_signals.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

constexpr std::uint32_t kDefaultEveryS = 10;
constexpr std::uint32_t kMaxEveryS = 86400;
constexpr std::uint32_t kDefaultMissed = 2;
constexpr std::uint32_t kMaxMissed = 1000;
constexpr std::uint32_t kMaxCycles = 1000000;
// How often the pause between searches looks for an interrupt.
constexpr std::uint32_t kPauseSliceMs = 100;

struct WatchOptions
{
    std::string interfaceAddress;
    std::uint32_t waitMs = 0;
    std::uint32_t everyMs = 0;
    std::uint32_t missed = kDefaultMissed;
    std::uint32_t cycles = 0; // 0: until interrupted
    bool jsonLines = false;
};

std::uint32_t NumberOption(const CommandLine& commandLine, std::string_view name,
                           std::uint32_t fallback, std::uint32_t lowest, std::uint32_t highest,
                           std::string_view unit)
{
    const auto value = commandLine.Get(name);
    if (!value) {
        return fallback;
    }
    const auto number = NumberInRange(*value, lowest, highest);
    if (!number) {
        throw CliError("--" + std::string(name) + " '" + *value + "' is not a number of " +
                       std::string(unit) + " from " + std::to_string(lowest) + " to " +
                       std::to_string(highest));
    }
    return *number;
}

WatchOptions ReadWatchOptions(const CommandLine& commandLine)
{
    WatchOptions options;
    const std::string format = commandLine.Get("format").value_or("table");
    if (format != "table" && format != "jsonl") {
        throw CliError("--format '" + format + "' is not one of table, jsonl");
    }
    options.jsonLines = format == "jsonl";
    options.interfaceAddress = InterfaceOption(commandLine);
    options.waitMs = WaitOption(commandLine);
    const std::uint32_t everyS =
        NumberOption(commandLine, "every", kDefaultEveryS, 1, kMaxEveryS, "seconds");
    options.everyMs = everyS * 1000;
    if (options.everyMs < options.waitMs) {
        throw CliError("--every " + std::to_string(everyS) +
                       " s is shorter than the search window of " + std::to_string(options.waitMs) +
                       " ms (--wait)");
    }
    options.missed = NumberOption(commandLine, "missed", kDefaultMissed, 1, kMaxMissed, "searches");
    options.cycles = NumberOption(commandLine, "count", 0, 1, kMaxCycles, "searches");
    return options;
}

// UTC, to the millisecond: 2026-12-14T13:09:11.123Z.
std::string Timestamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss time(ms - day);
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

std::string_view EventWord(WatchEventKind kind)
{
    switch (kind) {
    case WatchEventKind::Joined:
        return "joined";
    case WatchEventKind::Left:
        return "left";
    case WatchEventKind::Changed:
        break;
    }
    return "changed";
}

std::string TableValue(const RecordField& field)
{
    if (!field.isText) {
        return field.text;
    }
    return field.text.empty() ? "\"\"" : TableFieldText(field.text);
}

std::string TableLine(const std::string& stamp, const WatchEvent& event)
{
    std::string word(EventWord(event.kind));
    word.resize(std::max<std::size_t>(word.size(), 7), ' ');
    std::string line = stamp + "  " + word + "  " + TableFieldText(event.device.mac) + "  ";
    if (event.kind != WatchEventKind::Changed) {
        return line + TableFieldText(event.device.ip) + "  " + TableFieldText(event.device.name) +
               '\n';
    }
    for (std::size_t i = 0; i < event.changes.size(); ++i) {
        const FieldChange& change = event.changes[i];
        line += (i == 0 ? "" : ", ") + std::string(change.before.key) + " " +
                TableValue(change.before) + " -> " + TableValue(change.after);
    }
    return line + '\n';
}

std::string JsonLine(const std::string& stamp, const WatchEvent& event)
{
    std::string device = FormatJsonLine(event.device);
    device.pop_back(); // its line end
    std::string line = "{\"time\": " + JsonString(stamp) +
                       ", \"event\": " + JsonString(EventWord(event.kind)) +
                       ", \"mac\": " + JsonString(event.device.mac);
    if (event.kind == WatchEventKind::Changed) {
        line += ", \"changes\": {";
        for (std::size_t i = 0; i < event.changes.size(); ++i) {
            const FieldChange& change = event.changes[i];
            line += (i == 0 ? "" : ", ") + JsonString(change.before.key) +
                    ": {\"old\": " + JsonFieldValue(change.before) +
                    ", \"new\": " + JsonFieldValue(change.after) + "}";
        }
        line += "}";
    }
    return line + ", \"device\": " + device + "}\n";
}

bool Interrupted(const CliContext& context)
{
    return context.interrupted && context.interrupted();
}

// Waits `ms` in short steps; false when interrupted.
bool PauseUnlessInterrupted(std::uint32_t ms, CliContext& context)
{
    while (ms > 0) {
        if (Interrupted(context)) {
            return false;
        }
        const std::uint32_t step = std::min(ms, kPauseSliceMs);
        context.pause(step);
        ms -= step;
    }
    return !Interrupted(context);
}

} // namespace

int RunWatch(const CommandLine& commandLine, CliContext& context)
{
    const WatchOptions options = ReadWatchOptions(commandLine);
    platform::IgnoreBrokenPipeSignal();
    if (context.catchInterrupts) {
        context.catchInterrupts();
    }
    WatchEvents events(options.missed);
    LiveSearch live;
    live.cancelled = [&context] { return Interrupted(context); };
    for (std::uint32_t cycle = 0; options.cycles == 0 || cycle < options.cycles; ++cycle) {
        if (Interrupted(context)) {
            break;
        }
        const std::uint32_t start = platform::TickCountMs();
        const std::vector<FoundDevice> found =
            context.link.SearchLive(options.interfaceAddress, options.waitMs, live);
        // A search cut short would make every device that had not answered
        // yet look missing.
        if (Interrupted(context)) {
            break;
        }
        const std::vector<DeviceRecord> records = MakeDeviceRecords(found);
        const std::string stamp = Timestamp(context.now());
        for (const WatchEvent& event : events.Next(records)) {
            errno = 0;
            context.out << (options.jsonLines ? JsonLine(stamp, event) : TableLine(stamp, event));
        }
        context.out << std::flush;
        if (!context.out) {
            context.outputClosed = errno == EPIPE;
            return context.outputClosed ? kExitSuccess : kExitError;
        }
        if (options.cycles != 0 && cycle + 1 == options.cycles) {
            break;
        }
        const std::uint32_t elapsed = platform::TickCountMs() - start;
        if (!PauseUnlessInterrupted(options.everyMs - std::min(elapsed, options.everyMs),
                                    context)) {
            break;
        }
    }
    return kExitSuccess;
}

} // namespace ostrell::cli
