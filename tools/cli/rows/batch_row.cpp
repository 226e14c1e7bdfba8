// The batch command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
namespace {

constexpr Option kBatchOptions[] = {
    Described(kMac, "LIST", R"(comma-separated MAC addresses, each found by the search)"),
    Option{.name = "--begin",
           .value = ValueKind::Required,
           .valueName = "IP",
           .help = R"(address of the first device; the next devices get the
following addresses (after x.y.z.255 comes x.y.z+1.0))",
           .man = R"(.BI \-\-begin " IP"
.RB ( batch )
Address of the first device.)"},
    Option{.name = "--end",
           .value = ValueKind::Required,
           .valueName = "IP",
           .help = R"(last address to give; devices past it get nothing. An end
that is not above the begin address sets no limit.)",
           .man = R"(.BI \-\-end " IP"
.RB ( batch )
Last address to give; devices past it get nothing.
An end that is not above the begin address sets no limit, as in the window;
an end that is not an address at all is an error.)"},
    Documented(Described(kGateway, R"(default gateway for every device that gets an address)"),
               R"(.BI \-\-gateway " G"
.RB ( batch )
Default gateway for every device that gets an address.)"),
    Option{.name = "--dhcp", .help = R"(switch every device to DHCP instead)", .man = R"(.B \-\-dhcp
.RB ( batch )
Switch every listed device to DHCP.)"},
    kInterface,
    kUser,
    kPasswordFile,
    kWait,
    Described(kConfirm, R"(
as for 'set'; --confirm waits for every device that was
sent to and prints one line per device, "MAC: confirmed"
or "MAC: not confirmed within N s" (exit status 1 when
any is not))"),
};

} // namespace

constinit const CommandRow kBatchRow{
    .name = "batch",
    .options = kBatchOptions,
    .summary = "give several devices consecutive addresses, or switch them to DHCP",
    .usage = R"(Usage: ostrell-cli batch --mac MAC[,MAC...] --begin IP [--end IP] --gateway G
       ostrell-cli batch --mac MAC[,MAC...] --dhcp
                         [--interface ADDR] [--user U] [--password-file FILE]
                         [--wait MS] [--confirm [SECONDS]]
)",
    .about = R"(Searches, then sends one set-network command to each listed device in the
order given, pausing one second after each command. Each device keeps its
own mask, DNS servers and other settings.
)",
    .notes = R"(Progress goes to standard error.
)",
    .manSynopsis = R"(.B ostrell-cli batch \-\-mac
.IR MAC [, MAC ...]
.B \-\-begin
.I IP
.RB [ \-\-end
.IR IP ]
.B \-\-gateway
.I G
.RI [ COMMON ]
.br
.B ostrell-cli batch \-\-mac
.IR MAC [, MAC ...]
.B \-\-dhcp
.RI [ COMMON ])",
    .man = R"(.B batch
Sends one set\-network command to each listed device in the order given,
pausing one second after each command.
The first device gets the
.B \-\-begin
address and each next one the following address (after
.I x.y.z.255
comes
.IR x.y.z+1.0 );
each device keeps its own mask, DNS servers and other settings.
With
.BR \-\-dhcp ,
every listed device is switched to DHCP instead.
Progress goes to standard error.)",
    .run = RunBatch,
    .atSite = kSiteBatchRun,
};

} // namespace ostrell::cli
