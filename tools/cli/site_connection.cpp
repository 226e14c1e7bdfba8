#include "cli/site_connection.h"

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "cli/site_rows.h"
#include "config_words.h"
#include "platform/private_file.h"
#include "site_console/certificate_name.h"
#include "sites/site_topics.h"

#include <algorithm>
#include <array>

namespace ostrell::cli {
namespace {

// The keys of --sites-config, which are the options' names.
constexpr std::array<std::string_view, 4> kConnectionKeys = {"broker", "ca", "cert", "key"};

std::map<std::string, std::string, std::less<>> ReadSitesConfig(const std::string& path)
{
    std::string error;
    const auto read = platform::ReadFileBounded(path, kMaxSitesConfigBytes, error);
    if (!read) {
        throw CliError("--sites-config '" + path + "': " + error);
    }
    if (read->tooLarge) {
        throw CliError("--sites-config '" + path + "' is larger than " +
                       std::to_string(kMaxSitesConfigBytes) + " bytes");
    }
    const auto words = tool_options::ConfigWords(read->content, error);
    if (!words) {
        throw CliError("--sites-config '" + path + "': " + error);
    }
    std::map<std::string, std::string, std::less<>> keys;
    for (std::size_t i = 0; i < words->size(); ++i) {
        const std::string key = (*words)[i].substr(2);
        if (std::ranges::find(kConnectionKeys, key) == kConnectionKeys.end()) {
            throw CliError("--sites-config '" + path + "': '" + key +
                           "' is not one of broker, ca, cert, key");
        }
        // A key's value is the word after it, unless that is the next key.
        if (i + 1 >= words->size() || (*words)[i + 1].starts_with("--") ||
            (*words)[i + 1].empty()) {
            throw CliError("--sites-config '" + path + "': '" + key + "' has no value");
        }
        if (!keys.emplace(key, (*words)[++i]).second) {
            throw CliError("--sites-config '" + path + "': '" + key + "' is given twice");
        }
    }
    return keys;
}

} // namespace

void RefuseLocalOptions(const CommandLine& commandLine,
                        std::initializer_list<std::string_view> allowed)
{
    const CommandRow& row = *FindCommand(commandLine.command);
    for (const auto& option : commandLine.options) {
        const std::string& name = option.first;
        const bool site = std::ranges::any_of(row.atSite.options, [&name](const auto& siteOption) {
            return siteOption.name.substr(2) == name;
        });
        if (!site && std::ranges::find(allowed, name) == allowed.end()) {
            throw CliError(commandLine.command + ": --" + name +
                           " is for the local network and does not go with --site");
        }
    }
}

site_console::ConsoleSettings ReadConsoleSettings(const CommandLine& commandLine)
{
    std::map<std::string, std::string, std::less<>> keys;
    if (const auto path = commandLine.Get("sites-config")) {
        keys = ReadSitesConfig(*path);
    }
    for (const std::string_view key : kConnectionKeys) {
        if (const auto value = commandLine.Get(key)) {
            keys[std::string(key)] = *value;
        }
    }
    const auto value = [&keys](std::string_view key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    if (value("broker").empty()) {
        throw CliError(commandLine.command + ": give --broker URL with --ca, --cert and --key, or "
                                             "--sites-config FILE");
    }
    const auto broker = sites::ReadBrokerUrl(value("broker"), false);
    if (const auto* error = std::get_if<sites::BrokerUrlError>(&broker)) {
        throw CliError("--broker '" + value("broker") + "': " + error->reason);
    }
    site_console::ConsoleSettings settings;
    settings.broker = std::get<sites::BrokerUrl>(broker);
    settings.tls = {value("ca"), value("cert"), value("key")};
    if (settings.tls.caFile.empty() || settings.tls.certFile.empty() ||
        settings.tls.keyFile.empty()) {
        throw CliError(commandLine.command + ": the broker needs --ca, --cert and --key");
    }
    auto name = site_console::ConsoleNameOfCertificate(settings.tls.certFile);
    if (const auto* fault = std::get_if<site_console::CertificateFault>(&name)) {
        throw CliError(fault->reason);
    }
    settings.name = std::get<std::string>(name);
    return settings;
}

std::unique_ptr<site_console::ConsoleSession> OpenConsole(const CommandLine& commandLine,
                                                          bool keepEvents, const std::string& site)
{
    site_console::ConsoleSettings settings = ReadConsoleSettings(commandLine);
    settings.site = site;
    const std::string broker = settings.broker.ClientUri();
    auto console = std::make_unique<site_console::ConsoleSession>(std::move(settings));
    if (keepEvents) {
        console->KeepEvents();
    }
    if (const std::string error = console->Connect(); !error.empty()) {
        throw CliError("the broker " + commandLine.Get("broker").value_or(broker) +
                       " refused or could not be reached: " + error);
    }
    console->WaitForRetained(kRetainedQuiet, kRetainedLimit);
    return console;
}

std::string SiteOption(const CommandLine& commandLine, bool allowAll)
{
    const std::string site = commandLine.Get("site").value_or("");
    if (site == "all") {
        if (allowAll) {
            return {};
        }
        throw CliError(commandLine.command +
                       ": a command goes to one site's agent; --site all is for search and watch");
    }
    if (const auto fault = sites::NameFault(site)) {
        throw CliError("--site '" + site + "' " + *fault +
                       (allowAll ? " (give a site's name or all)" : ""));
    }
    return site;
}

const site_console::SiteView& KnownSite(const site_console::SitePicture& picture,
                                        const std::string& site)
{
    const site_console::SiteView* view = picture.Find(site);
    if (view == nullptr) {
        throw CliError("unknown site '" + site + "': no agent of that name is known to the broker");
    }
    return *view;
}

std::string OfflineWords(const std::string& name, const site_console::SiteView& site)
{
    if (site.online) {
        return {};
    }
    return "site " + name + " is offline" +
           (site.heardAgent
                ? " (its agent's last connection, " + std::to_string(site.bdSeq) + ", ended)"
                : " (no agent has spoken for it)");
}

} // namespace ostrell::cli
