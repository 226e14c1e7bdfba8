// The console's part of the command table: the sites command, and the
// options and run functions with which search, watch, set, batch, reset,
// reboot and plan apply go through a site's agent on the broker (--site).
// Only a build with the MQTT client has them (OSTRELL_CLI_SITES); without
// it the table is the local tool's alone.
#pragma once

#include "cli/command_table.h"
#include "cli/shared_options.h"

namespace ostrell::cli {

#ifdef OSTRELL_CLI_SITES

int RunSites(const CommandLine& commandLine, CliContext& context);
int RunSiteSearch(const CommandLine& commandLine, CliContext& context);
int RunSiteWatch(const CommandLine& commandLine, CliContext& context);
int RunSiteSet(const CommandLine& commandLine, CliContext& context);
int RunSiteBatch(const CommandLine& commandLine, CliContext& context);
int RunSiteDeviceCommand(const CommandLine& commandLine, CliContext& context);
int RunSitePlanApply(const CommandLine& commandLine, CliContext& context);

extern const CommandRow kSitesRow;

// How a console reaches the broker: these four, or a file with the same keys.
constexpr Option kBroker{.name = "--broker",
                         .value = ValueKind::Required,
                         .valueName = "URL",
                         .help = R"(the broker: mqtts://HOST[:PORT] (TLS, port 8883); mqtt://
only to a loopback address)",
                         .man = R"(.BI \-\-broker " URL"
The sites' broker:
.BI mqtts:// HOST\fR[\fB:\fIPORT\fR]
(TLS, port 8883 unless given);
.B mqtt://
only to a loopback address.)"};
constexpr Option kCa{.name = "--ca",
                     .value = ValueKind::Required,
                     .valueName = "FILE",
                     .completion = ValueCompletion::Files};
constexpr Option kCert{.name = "--cert",
                       .value = ValueKind::Required,
                       .valueName = "FILE",
                       .completion = ValueCompletion::Files};
constexpr Option kKey{.name = "--key",
                      .value = ValueKind::Required,
                      .valueName = "FILE",
                      .help = R"(the CA that signed the broker's certificate, and this
console's certificate (its name is console-NAME) and key)",
                      .man = R"(.BI \-\-ca " FILE\fR, " \-\-cert " FILE\fR, " \-\-key " FILE"
The CA that signed the broker's certificate, and the console's certificate
(common name
.BI console\- NAME\fR;
its answers come on
.BI ostrell/v1/ SITE /response/ NAME\fR)
and private key.)",
                      .completion = ValueCompletion::Files};
constexpr Option kSitesConfig{.name = "--sites-config",
                              .value = ValueKind::Required,
                              .valueName = "FILE",
                              .help = R"(the same keys from FILE, one 'key = value' a line
(broker, ca, cert, key); options given override it)",
                              .man = R"(.BI \-\-sites\-config " FILE"
The keys
.BR broker ", " ca ", " cert " and " key
from
.IR FILE ,
one
.I key " = " value
a line
.RB ( # " starts a comment); options given as well override them.)",
                              .completion = ValueCompletion::Files};

inline constexpr Option kSiteConnectionOptions[] = {kBroker, kCa, kCert, kKey, kSitesConfig};

// search and watch read every site's state.
inline constexpr Option kSiteReadOptions[] = {
    Option{.name = "--site",
           .value = ValueKind::Required,
           .valueName = "NAME|all",
           .help = R"(from what the site's agent (or every site's) keeps on the
broker: nothing is sent on the local network)",
           .man = R"(.BR \-\-site " \fINAME\fP|" all
.RB ( search ", " watch )
Read what the site's agent (or, with
.BR all ,
every site's) publishes on the broker instead of searching the local
network; every format gets a
.B site
key or column.)"},
    kBroker,
    kCa,
    kCert,
    kKey,
    kSitesConfig,
};

// set, batch, reset, reboot and plan apply go to one site's agent.
inline constexpr Option kSiteCommandOptions[] = {
    Option{.name = "--site",
           .value = ValueKind::Required,
           .valueName = "NAME",
           .help = R"(send through that site's agent, which searches and sends
on its own segment by the same rules)",
           .man = R"(.BI \-\-site " NAME"
.RB ( set ", " batch ", " reset ", " reboot ", " "plan apply" )
Send through that site's agent, which looks for the device and sends on its
own segment by the same rules; an offline site is exit status 1, an unknown
one 2, and a command no agent answers within its expiry ends with
.B "no answer from site"
.I NAME
(exit status 1).)"},
    Option{.name = "--expiry",
           .value = ValueKind::Required,
           .valueName = "SECONDS",
           .help = R"(how long the command may wait for the agent, 1 to 3600
(default 60): it never runs later)",
           .man = R"(.BI \-\-expiry " SECONDS"
How long the command may wait on its way to the agent, 1 to 3600 seconds
(default 60); the broker drops it and the agent refuses it after that, so it
never runs late.)"},
    kBroker,
    kCa,
    kCert,
    kKey,
    kSitesConfig,
};

inline constexpr SiteRun kSiteSearchRun{kSiteReadOptions, RunSiteSearch};
inline constexpr SiteRun kSiteWatchRun{kSiteReadOptions, RunSiteWatch};
inline constexpr SiteRun kSiteSetRun{kSiteCommandOptions, RunSiteSet};
inline constexpr SiteRun kSiteBatchRun{kSiteCommandOptions, RunSiteBatch};
inline constexpr SiteRun kSiteDeviceRun{kSiteCommandOptions, RunSiteDeviceCommand};
inline constexpr SiteRun kSitePlanApplyRun{kSiteCommandOptions, RunSitePlanApply};

#else

inline constexpr SiteRun kSiteSearchRun{};
inline constexpr SiteRun kSiteWatchRun{};
inline constexpr SiteRun kSiteSetRun{};
inline constexpr SiteRun kSiteBatchRun{};
inline constexpr SiteRun kSiteDeviceRun{};
inline constexpr SiteRun kSitePlanApplyRun{};

#endif

} // namespace ostrell::cli
