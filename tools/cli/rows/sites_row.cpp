// The sites command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
namespace {

constexpr Option kSitesOptions[] = {
    Described(Offering(kFormat, "table json csv"), R"(table (default), json or csv)"),
    kBroker,
    kCa,
    kCert,
    kKey,
    kSitesConfig,
};

} // namespace

constinit const CommandRow kSitesRow{
    .name = "sites",
    .options = kSitesOptions,
    .summary = "every site's agent on the broker: online or offline, its devices",
    .usage = R"(Usage: ostrell-cli sites --broker URL --ca FILE --cert FILE --key FILE
                         [--format table|json|csv]
       ostrell-cli sites --sites-config FILE [--format table|json|csv]
)",
    .about = R"(Reads what the sites' agents keep on the broker and prints one row per
site: online or offline (by its agent's birth and will), its devices present
and absent, the agent's version and when it last came online. Nothing is
sent on the local network. search, watch, set, batch, reset, reboot and plan
apply reach a site's agent with the same options and the site's name.
)",
    .notes = R"(Exit status: 0 with the list, 1 when the broker knows no site, 2 for an
error (the broker cannot be reached or refuses the certificate).
)",
    .manSynopsis = R"(.B ostrell-cli sites
.RB ( \-\-broker
.I URL
.B \-\-ca
.I FILE
.B \-\-cert
.I FILE
.B \-\-key
.IR FILE " | "
.B \-\-sites\-config
.IR FILE )
.RB [ \-\-format
.IR FORMAT ])",
    .man = R"(.B sites
Prints one row per site from what the sites' agents keep on the broker:
online or offline, devices present and absent, the agent's version and its
last birth.
.BR search ", " watch ", " set ", " batch ", " reset ", " reboot " and " "plan apply"
take
.B \-\-site
with the same options to work through a site's agent.)",
    .run = RunSites,
};

} // namespace ostrell::cli
