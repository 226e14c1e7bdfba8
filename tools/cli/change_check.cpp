#include "cli/change_check.h"

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "device_list/change_confirmation.h"

#include <algorithm>

namespace ostrell::cli {

std::vector<std::string> WaitForChanges(const std::vector<SentChange>& changes,
                                        const std::string& interfaceAddress, std::uint32_t waitMs,
                                        std::uint32_t seconds, CliContext& context)
{
    ChangeConfirmation confirmation;
    confirmation.Begin(changes);
    const std::uint64_t rounds =
        std::max<std::uint64_t>(1, (std::uint64_t{seconds} * 1000 + waitMs - 1) / waitMs);
    for (std::uint64_t round = 0; round < rounds && !confirmation.WaitingMacs().empty(); ++round) {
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
                 context.link.SearchLive(interfaceAddress, waitMs, live)) {
                answers.push_back(found.device);
            }
        } catch (const CliError& error) {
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
