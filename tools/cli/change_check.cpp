/*
 * Waits for sent changes to show in the devices' answers and words the result. WaitForChanges asks
 * SearchDeadline for a window, searches for that long, feeds the answers to a ChangeConfirmation
 * and repeats until nothing is waiting, time is up or a search fails.
 */
#include "cli/change_check.h"

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "device_list/change_confirmation.h"

#include <algorithm>
#include <utility>

namespace ostrell::cli {

SearchDeadline::SearchDeadline(const CliContext& context, std::uint32_t seconds)
    : m_context(context), m_end(context.steadyNow() + std::chrono::seconds(seconds))
{}

std::uint32_t SearchDeadline::NextWindowMs(std::uint32_t waitMs)
{
    // Rounded up, so that a remaining 0.4 ms counts as 1 ms and not as time over.
    const std::int64_t left =
        std::chrono::ceil<std::chrono::milliseconds>(m_end - m_context.steadyNow()).count();
    // The exchange stands first so that the first call clears the flag even when time is left.
    if (!std::exchange(m_first, false) && left <= 0) {
        return 0;
    }
    // With waitMs 3000, 20000 ms left gives 3000 and 1200 ms left gives 1200. The lower bound is 1
    // because 0 tells the caller to stop; the inner max keeps the bounds in order when waitMs is
    // 0.
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(left, 1, std::max<std::uint32_t>(waitMs, 1)));
}

std::vector<std::string> WaitForChanges(const std::vector<SentChange>& changes,
                                        const std::string& interfaceAddress, std::uint32_t waitMs,
                                        std::uint32_t seconds, CliContext& context)
{
    ChangeConfirmation confirmation;
    confirmation.Begin(changes);
    SearchDeadline deadline(context, seconds);
    while (!confirmation.WaitingMacs().empty()) {
        const std::uint32_t windowMs = deadline.NextWindowMs(waitMs);
        if (windowMs == 0) {
            break;
        }
        // Comes before the search, since only answers to a search started after the command count.
        confirmation.SearchStarted();
        LiveSearch live;
        // The receive thread's own copy decides when the last change showed.
        live.endsSearch = [early = confirmation](const FoundDevice& found) mutable {
            early.Check({&found.device, 1});
            return early.WaitingMacs().empty();
        };
        std::vector<DeviceInfo> answers;
        try {
            for (const FoundDevice& found :
                 context.link.SearchLive(interfaceAddress, windowMs, live)) {
                answers.push_back(found.device);
            }
        } catch (const CliError& error) {
            // Not rethrown: changes that earlier searches confirmed stay confirmed.
            context.err << "ostrell-cli: confirmation stopped: " << error.what() << '\n';
            break;
        }
        confirmation.Check(answers);
    }
    return confirmation.WaitingMacs();
}

std::string NotConfirmedWords(std::uint32_t seconds)
{
    return "not confirmed within " + std::to_string(seconds) + " s";
}

int ReportOneChange(const std::vector<std::string>& waiting, std::uint32_t seconds,
                    CliContext& context)
{
    if (waiting.empty()) {
        context.out << "confirmed\n";
        return kExitSuccess;
    }
    context.out << NotConfirmedWords(seconds) << '\n';
    return kExitNoDevice;
}

} // namespace ostrell::cli
