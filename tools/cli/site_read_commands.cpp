// The console's reading commands: sites, and search and watch with --site,
// all from what the agents publish on the broker; nothing is sent on the
// local network.
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/site_connection.h"
#include "cli/site_rows.h"
#include "platform/process_signals.h"
#include "site_console/site_formats.h"

#include <cerrno>
#include <thread>
#include <utility>

namespace ostrell::cli {
namespace {

using site_console::ConsoleSession;
using site_console::SitePicture;
using site_console::SiteView;

constexpr std::chrono::milliseconds kEventSlice{200};
constexpr std::chrono::seconds kReconnectPause{2};

OutputFormat SearchFormat(const CommandLine& commandLine, bool& jsonLines)
{
    const std::string word = commandLine.Get("format").value_or("table");
    jsonLines = word == "jsonl";
    const auto format = jsonLines ? std::optional(OutputFormat::Json) : ParseOutputFormat(word);
    if (!format) {
        throw CliError("--format '" + word + "' is not one of table, json, jsonl, csv");
    }
    return *format;
}

// False when the reader of the output went away; the program then ends
// quietly.
bool Write(CliContext& context, const std::string& text)
{
    errno = 0;
    context.out << text << std::flush;
    if (!context.out) {
        context.outputClosed = errno == EPIPE;
        if (!context.outputClosed) {
            throw CliError("the output could not be written");
        }
        return false;
    }
    return true;
}

// Each offline site in view said on the error stream; true when there was one.
bool NoteOfflineSites(const SitePicture& picture, const std::string& site, CliContext& context)
{
    bool any = false;
    for (const auto& [name, view] : picture.Sites()) {
        if ((site.empty() || name == site) && !view.online) {
            context.err << "ostrell-cli: " << OfflineWords(name, view)
                        << "; its devices are as its agent last saw them\n";
            any = true;
        }
    }
    return any;
}

bool Interrupted(const CliContext& context)
{
    return context.interrupted && context.interrupted();
}

} // namespace

int RunSites(const CommandLine& commandLine, CliContext& context)
{
    const std::string word = commandLine.Get("format").value_or("table");
    const auto format = ParseOutputFormat(word);
    if (!format) {
        throw CliError("--format '" + word + "' is not one of table, json, csv");
    }
    const auto console = OpenConsole(commandLine);
    const SitePicture picture = console->Picture();
    if (picture.Sites().empty()) {
        if (*format != OutputFormat::Table) {
            Write(context, site_console::FormatSites(*format, picture.Sites()));
        }
        context.err << "ostrell-cli: no site is known to the broker\n";
        return kExitNoDevice;
    }
    Write(context, site_console::FormatSites(*format, picture.Sites()));
    return kExitSuccess;
}

int RunSiteSearch(const CommandLine& commandLine, CliContext& context)
{
    RefuseLocalOptions(commandLine, {"format"});
    bool jsonLines = false;
    const OutputFormat format = SearchFormat(commandLine, jsonLines);
    const std::string site = SiteOption(commandLine, true);
    platform::IgnoreBrokenPipeSignal();
    const auto console = OpenConsole(commandLine, false, site);
    const SitePicture picture = console->Picture();
    if (!site.empty()) {
        KnownSite(picture, site);
    }
    const std::vector<site_console::SiteDevice> devices = picture.PresentDevices(site);
    if (jsonLines) {
        for (const site_console::SiteDevice& device : devices) {
            if (!Write(context, site_console::SiteDeviceJsonLine(device))) {
                return kExitSuccess;
            }
        }
    } else if ((!devices.empty() || format != OutputFormat::Table) &&
               !Write(context, site_console::FormatSiteDevices(format, devices))) {
        return kExitSuccess;
    }
    const bool offline = NoteOfflineSites(picture, site, context);
    if (devices.empty()) {
        context.err << "ostrell-cli: no device is known "
                    << (site.empty() ? std::string("at any site") : "at site " + site) << '\n';
        return kExitNoDevice;
    }
    return offline ? kExitNoDevice : kExitSuccess;
}

int RunSiteWatch(const CommandLine& commandLine, CliContext& context)
{
    RefuseLocalOptions(commandLine, {"format"});
    const std::string word = commandLine.Get("format").value_or("table");
    if (word != "table" && word != "jsonl") {
        throw CliError("--format '" + word + "' is not one of table, jsonl");
    }
    const bool jsonLines = word == "jsonl";
    const std::string site = SiteOption(commandLine, true);
    platform::IgnoreBrokenPipeSignal();
    if (context.catchInterrupts) {
        context.catchInterrupts();
    }
    std::unique_ptr<ConsoleSession> console = OpenConsole(commandLine, true, site);
    const SitePicture picture = console->Picture();
    if (!site.empty()) {
        if (const std::string offline = OfflineWords(site, KnownSite(picture, site));
            !offline.empty()) {
            context.err << "ostrell-cli: " << offline << "; watching for its return\n";
        }
    }
    std::size_t dropped = 0;
    while (!Interrupted(context)) {
        for (const site_console::SiteEvent& event : console->TakeEvents(kEventSlice, dropped)) {
            if ((site.empty() || event.site == site) &&
                !Write(context, site_console::SiteEventLine(event, jsonLines))) {
                return kExitSuccess;
            }
        }
        if (dropped > 0) {
            context.err << "ostrell-cli: " << std::exchange(dropped, 0)
                        << " events came faster than they could be written and were left out\n";
        }
        if (const std::string lost = console->Lost(); !lost.empty()) {
            // The agents publish their whole state again on the broker; the
            // events resume once this console is back.
            context.err << "ostrell-cli: " << lost << "; connecting again\n";
            console.reset();
            while (!console && !Interrupted(context)) {
                try {
                    console = OpenConsole(commandLine, true, site);
                    context.err << "ostrell-cli: connected again\n";
                } catch (const CliError& error) {
                    context.err << "ostrell-cli: " << error.what() << "\n";
                    std::this_thread::sleep_for(kReconnectPause);
                }
            }
        }
    }
    return kExitSuccess;
}

} // namespace ostrell::cli
