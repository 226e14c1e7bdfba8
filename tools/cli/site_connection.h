// What every site command of the console needs: the broker and the
// console's certificate from the options or a --sites-config file, a
// session connected with the retained state in, and the site the command
// names, known and online.
#pragma once

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "site_console/console_session.h"

#include <memory>
#include <optional>
#include <string>

namespace ostrell::cli {

inline constexpr std::size_t kMaxSitesConfigBytes = 64 * 1024;
// The broker sends what it keeps at once on subscribing: this long without
// a message and it has all come.
inline constexpr std::chrono::milliseconds kRetainedQuiet{300};
inline constexpr std::chrono::milliseconds kRetainedLimit{20000};

// --broker, --ca, --cert and --key, over the keys of --sites-config; the
// console's name from its certificate. CliError for what is missing or
// wrong.
site_console::ConsoleSettings ReadConsoleSettings(const CommandLine& commandLine);

// Connected, subscribed (to `site`'s topics, or every site's when empty),
// and the broker's kept state taken in; with `keepEvents` the events are
// kept from the start. CliError naming the broker and the reason when it
// cannot connect.
std::unique_ptr<site_console::ConsoleSession>
OpenConsole(const CommandLine& commandLine, bool keepEvents = false, const std::string& site = {});

// --site's value: a site's name (checked) or, where allowed, "all" (then
// empty).
std::string SiteOption(const CommandLine& commandLine, bool allowAll);

// CliError (exit status 2) when the picture knows no such site.
const site_console::SiteView& KnownSite(const site_console::SitePicture& picture,
                                        const std::string& site);

// "site NAME is offline (...)"; empty when it is online.
std::string OfflineWords(const std::string& name, const site_console::SiteView& site);

// With --site, a command takes its site options and the options named here;
// any other it has is for the local network and refused.
void RefuseLocalOptions(const CommandLine& commandLine,
                        std::initializer_list<std::string_view> allowed);

} // namespace ostrell::cli
