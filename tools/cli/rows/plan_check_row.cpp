// The plan check command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"

namespace ostrell::cli {
namespace {

constexpr Option kPlanCheckOptions[] = {
    Described(kInterface, R"(IPv4 address of the local interface to search on, or
'all' (as for 'search'))"),
    Described(kWait, R"(search window in milliseconds (default 3000))"),
    Described(Offering(kFormat, "table json csv"),
              R"(table (default), json or csv: line, mac, name, status,
changes, reason, warnings)"),
};

} // namespace

constinit const CommandRow kPlanCheckRow{
    .name = "plan check",
    .options = kPlanCheckOptions,
    .argument = "FILE",
    .argumentFiles = "@(csv|json|CSV|JSON)",
    .summary = R"(
preview a site plan (a CSV or JSON file of MAC -> settings))",
    .usage = R"(Usage: ostrell-cli plan check FILE [--interface ADDR] [--wait MS]
                             [--format table|json|csv]
)",
    .about = R"(Reads the plan (its form: 'ostrell-cli help plan'), searches, and prints
one row per plan row with its status; sends nothing but the search.

  ready      the device answered and the row changes it: each field that
             changes is shown old -> new
  unchanged  the device already has the row's settings
  not found  no device with the row's MAC address answered
  invalid    a value is not a valid IPv4 address by the rule of 'set' (the
             column and why), or longer than 15 characters, or a DHCP word
             is none of on/off, true/false, 1/0; also a device's own
             address that the row leaves as it is and that would go back
             invalid
  conflict   two rows name the same device or give the same IP address; the
             new IP address is held by a listed device that the plan does not
             move; or the device's answers disagree (MAC conflict)

Warnings do not block: a gateway outside the new subnet; a new address
outside the subnet of the interface where the device answered (it will drop
off that list); DHCP left on while the row gives addresses, which are then
not used.
)",
    .notes = R"(Counts per status go to standard error.

Exit status: 0 when every row is ready or unchanged, 1 when some row is not
found, invalid or in conflict, 2 when the plan cannot be read, for bad
arguments, or when the search could not start.
)",
    .manSynopsis = R"(.B ostrell-cli plan check
.I FILE
.RB [ \-\-interface
.IR ADDR ]
.RB [ \-\-wait
.IR MS ]
.RB [ \-\-format
.BR table | json | csv ])",
    .man = R"(.BI "plan check " FILE
Reads a site plan (see
.BR "SITE PLANS" ),
searches, and prints one row per plan row with its status; sends nothing but
the search.
A row is
.B ready
(each field that changes is shown old \-> new),
.BR unchanged ,
.B not found
(no device with its MAC address answered),
.B invalid
(a value breaks the address rule of
.BR set ,
is longer than 15 characters, or is no DHCP word; also a device's own address
that the row leaves as it is and that would go back invalid), or in
.B conflict
(two rows name the same device or give the same IP address; the new IP
address is held by a listed device the plan does not move; the device's
answers disagree).
Warnings do not block: a gateway outside the new subnet, a new address
outside the subnet of the interface where the device answered (it drops off
that list), DHCP left on while the row gives addresses.
Counts per status go to standard error.)",
    .run = RunPlanCheck,
};

} // namespace ostrell::cli
