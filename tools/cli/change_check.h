// --confirm: after commands went out, search until the devices' answers show
// them by the window's rule (ChangeConfirmation: an answer to a search
// started after the command, with the sent settings; for a factory reset the
// factory settings; for a reboot any answer at all), or the time is over.
#pragma once

#include "addressing/sent_change.h"
#include "cli/cli_context.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrell::cli {

// The time limit of --confirm and --verify-timeout, by the clock: searches
// follow one another while time is left, the first always, and none is
// longer than what is left. A search costs more than its window (the
// requests, opening the socket), so counting windows would overrun the limit.
class SearchDeadline
{
public:
    SearchDeadline(const CliContext& context, std::uint32_t seconds);

    // The window of the next search, at most `waitMs`; 0 once the time is over.
    std::uint32_t NextWindowMs(std::uint32_t waitMs);

private:
    const CliContext& m_context;
    std::chrono::steady_clock::time_point m_end;
    bool m_first = true;
};

// Searches one window of `waitMs` after another for up to `seconds` (the
// deadline above, as 'plan apply' verifies), each ending as soon as the
// last change shows. Returns the MAC texts whose change did not show, in
// sending order. A search that cannot start ends the wait with a note on
// the error stream: what is not confirmed by then stays so.
std::vector<std::string> WaitForChanges(const std::vector<SentChange>& changes,
                                        const std::string& interfaceAddress, std::uint32_t waitMs,
                                        std::uint32_t seconds, CliContext& context);

// Prints "confirmed" or "not confirmed within N s" for one device and returns
// the exit status.
int ReportOneChange(const std::vector<std::string>& waiting, std::uint32_t seconds,
                    CliContext& context);

// The words "not confirmed within N s".
std::string NotConfirmedWords(std::uint32_t seconds);

} // namespace ostrell::cli
