#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "device_export/output_formats.h"
#include "device_export/watch_events.h"
#include "platform/clock.h"
#include "platform/process_signals.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// The fallback is returned without a range check, so it may lie outside lowest to highest; --count
// uses this to make 0 stand for no limit while a typed 0 is refused.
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
    // At the highest --every, 86400 * 1000 is 86400000, well inside 32 bits.
    options.everyMs = everyS * 1000;
    // Equal values pass: with both at 5000 ms the next search follows with no pause.
    if (options.everyMs < options.waitMs) {
        throw CliError("--every " + std::to_string(everyS) +
                       " s is shorter than the search window of " + std::to_string(options.waitMs) +
                       " ms (--wait)");
    }
    options.missed = NumberOption(commandLine, "missed", kDefaultMissed, 1, kMaxMissed, "searches");
    options.cycles = NumberOption(commandLine, "count", 0, 1, kMaxCycles, "searches");
    return options;
}

// A context with no interrupt check set counts as not interrupted.
bool Interrupted(const CliContext& context)
{
    return context.interrupted && context.interrupted();
}

// Waits `ms` in short steps; false when interrupted.
bool PauseUnlessInterrupted(std::uint32_t ms, CliContext& context)
{
    // A pause of 250 ms is taken as 100, 100 and 50, with a look for an interrupt before each
    // step.
    while (ms > 0) {
        if (Interrupted(context)) {
            return false;
        }
        const std::uint32_t step = std::min(ms, kPauseSliceMs);
        context.pause(step);
        ms -= step;
    }
    // Catches an interrupt that came in the last step, and is the only check when ms is 0.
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
            context.out << (options.jsonLines ? WatchEventJson(stamp, event) + '\n'
                                              : WatchEventTableLine(stamp, event));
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
