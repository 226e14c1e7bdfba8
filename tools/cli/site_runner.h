// One command of the console to a site's agent: the site checked first
// (unknown is an error, offline exit status 1), then the command sent with
// this console's response topic and its answers followed as they come, to
// its last answer or to the agent's silence.
#pragma once

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "cli/cli_error.h"
#include "site_console/console_session.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ostrell::cli {

// --expiry: how long a command may wait for its agent, 1 to 3600 s, 60 by default.
std::uint32_t ExpiryOption(const CommandLine& commandLine);

// "site NAME: the agent's reason", as an error (exit status 2).
CliError RefusedError(const std::string& site, const site_console::AnswerReport& answer);

class SiteRunner
{
public:
    using AnswerHandler = std::function<void(const site_console::AnswerReport& answer)>;

    // The site of --site; nothing is read from the broker yet.
    SiteRunner(const CommandLine& commandLine, CliContext& context);

    // Connects and checks the site: CliError when it is unknown; exit
    // status 1 with the words when it is offline.
    std::optional<int> Open();

    // Sends the command and calls `onAnswer` for each answer as it comes.
    // Exit status 1 with the words when the agent falls silent or the
    // connection ends first; nullopt once the command's last answer came.
    std::optional<int> Follow(sites::SiteCommand& command, const AnswerHandler& onAnswer);

    const std::string& Site() const { return m_site; }
    const site_console::SitePicture& Picture() const { return m_picture; }
    site_console::ConsoleSession& Console() { return *m_console; }

private:
    const CommandLine& m_commandLine;
    CliContext& m_context;
    std::string m_site;
    std::uint32_t m_expiryS;
    std::unique_ptr<site_console::ConsoleSession> m_console;
    site_console::SitePicture m_picture{""};
};

} // namespace ostrell::cli
