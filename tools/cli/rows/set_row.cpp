// The set command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
namespace {

constexpr Option kSetOptions[] = {
    Described(kMac, R"(the device's MAC address as the search shows it)"),
    Option{
        .name = "--ip",
        .value = ValueKind::Required,
        .man =
            R"(.BI \-\-ip " A\fR, " \-\-mask " M\fR, " \-\-gateway " G\fR, " \-\-dns1 " D\fR, " \-\-dns2 " D"
.RB ( set )
New address, subnet mask, default gateway, primary and secondary DNS server.)"},
    Option{.name = "--mask", .value = ValueKind::Required},
    kGateway,
    Option{.name = "--dns1", .value = ValueKind::Required},
    Option{.name = "--dns2", .value = ValueKind::Required, .help = R"(
new address, subnet mask, default gateway, DNS servers)"},
    Option{.name = "--dhcp",
           .value = ValueKind::Required,
           .valueName = "on|off",
           .help = R"(switch DHCP on or off)",
           .man = R"(.BR \-\-dhcp " on" | off
.RB ( set )
Switch DHCP on or off.)",
           .completion = ValueCompletion::Words,
           .words = "on off"},
    Described(kInterface, R"(IPv4 address of the local interface (default: the host's
first IPv4 address), or 'all': search every interface and
send where the device answered)"),
    Documented(Described(kUser, R"(user name (default admin))"), R"(.BI \-\-user " U"
User name on the device (default
.BR admin ).)"),
    Documented(Described(kPasswordFile, R"(
read the password from FILE (one trailing line end is
dropped; at most 4096 bytes are read; a warning when
other users may read it); otherwise OSTRELL_PASSWORD or
a prompt)"),
               R"(.BI \-\-password\-file " FILE"
Read the password from
.I FILE
(one trailing line end is dropped).)"),
    Described(kWait, R"(search window in milliseconds (default 3000))"),
    Documented(Described(kConfirm, R"(
after sending, search (window after window, for up to
SECONDS, 1 to 3600, default 30) until the device answers
with the sent settings, as the window confirms a change:
the same DHCP and, with DHCP off, the same five
addresses. Prints "confirmed", or "not confirmed within
N s" with exit status 1. The search ends as soon as the
answer shows the change.)"),
               R"(.BR \-\-confirm " [" \fISECONDS\fP ]
.RB ( set ", " batch ", " reset ", " reboot )
After sending, search window after window for up to
.I SECONDS
(1 to 3600, default 30) until the device's answer shows the change, by the
rule the window confirms changes with: an answer to a search started after
the command, with the sent DHCP and, DHCP off, the sent five addresses
.RB ( set ", " batch );
with the factory settings (DHCP off, 192.168.80.218, 255.255.255.0, gateway
and primary DNS 192.168.80.1, secondary DNS 8.8.8.8;
.BR reset );
any answer at all
.RB ( reboot :
a device silent while it restarts is waited for; an answer before it went
down counts too, since a device does not say that it restarted).
Prints
.B confirmed
or
.B "not confirmed within N s"
(exit status 1);
.B batch
prints one such line per device, after its MAC address.)"),
};

} // namespace

constinit const CommandRow kSetRow{
    .name = "set",
    .options = kSetOptions,
    .summary = "change the network settings of one device",
    .usage = R"(Usage: ostrell-cli set --mac MAC [--ip A] [--mask M] [--gateway G]
                       [--dns1 D] [--dns2 D] [--dhcp on|off]
                       [--interface ADDR] [--user U] [--password-file FILE]
                       [--wait MS] [--confirm [SECONDS]]
)",
    .about = R"(Searches, takes the device's own settings from its answer, replaces the
fields given and sends them back in one set-network command. All five
addresses (the given ones and the device's own) must be valid IPv4 addresses,
otherwise nothing is sent. Address texts are sent as written, at most 15
characters.
)",
    .manSynopsis = R"(.B ostrell-cli set \-\-mac
.I MAC
.RB [ \-\-ip
.IR A ]
.RB [ \-\-mask
.IR M ]
.RB [ \-\-gateway
.IR G ]
.RB [ \-\-dns1
.IR D ]
.RB [ \-\-dns2
.IR D ]
.RB [ \-\-dhcp
.BR on | off ]
.RI [ COMMON ])",
    .man = R"(.B set
Takes the device's own settings from its answer, replaces the fields given
and sends them back in one set\-network command.
All five addresses (the given ones and the device's own) must be valid IPv4
addresses, otherwise nothing is sent; 255.255.255.255 and empty texts are not
valid.
Address texts are sent as written (10.1.2 stays 10.1.2), at most 15
characters.)",
    .run = RunSet,
    .atSite = kSiteSetRun,
};

} // namespace ostrell::cli
