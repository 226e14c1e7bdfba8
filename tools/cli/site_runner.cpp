#include "cli/site_runner.h"

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/site_connection.h"
#include "sites/command_guard.h"

namespace ostrell::cli {

using site_console::CommandView;
using site_console::FollowState;

std::uint32_t ExpiryOption(const CommandLine& commandLine)
{
    const auto value = commandLine.Get("expiry");
    if (!value) {
        return sites::kDefaultExpiryS;
    }
    const auto seconds = NumberInRange(*value, 1, sites::kMaxExpiryS);
    if (!seconds) {
        throw CliError("--expiry '" + *value + "' is not a number of seconds from 1 to " +
                       std::to_string(sites::kMaxExpiryS));
    }
    return *seconds;
}

CliError RefusedError(const std::string& site, const site_console::AnswerReport& answer)
{
    return CliError(
        "site " + site + ": " +
        (answer.reason.empty() ? std::string("the agent refused the command") : answer.reason));
}

SiteRunner::SiteRunner(const CommandLine& commandLine, CliContext& context)
    : m_commandLine(commandLine), m_context(context), m_site(SiteOption(commandLine, false)),
      m_expiryS(ExpiryOption(commandLine))
{}

std::optional<int> SiteRunner::Open()
{
    m_console = OpenConsole(m_commandLine, false, m_site);
    m_picture = m_console->Picture();
    const std::string offline = OfflineWords(m_site, KnownSite(m_picture, m_site));
    if (!offline.empty()) {
        m_context.err << "ostrell-cli: " << offline << "; nothing was sent\n";
        return kExitNoDevice;
    }
    return std::nullopt;
}

std::optional<int> SiteRunner::Follow(sites::SiteCommand& command, const AnswerHandler& onAnswer)
{
    const std::string id = m_console->Send(m_site, command, m_expiryS);
    if (id.empty()) {
        throw CliError("the command to site " + m_site +
                       " could not be handed to the broker: " + m_console->Lost());
    }
    std::size_t seen = 0;
    while (true) {
        const CommandView view = m_console->WaitForAnswer(id, seen);
        for (; seen < view.progress.answers.size(); ++seen) {
            onAnswer(view.progress.answers[seen]);
        }
        if (view.state == FollowState::Finished) {
            return std::nullopt;
        }
        if (view.state == FollowState::NoAnswer) {
            const std::string last =
                seen == 0
                    ? std::string()
                    : " after '" +
                          std::string(sites::AnswerWord(view.progress.answers.back().state)) + "'";
            m_context.err << "ostrell-cli: no answer from site " << m_site << last << '\n';
            return kExitNoDevice;
        }
        if (!view.lost.empty()) {
            m_context.err << "ostrell-cli: the connection to the broker ended before site "
                          << m_site << " answered: " << view.lost << '\n';
            return kExitNoDevice;
        }
    }
}

} // namespace ostrell::cli
