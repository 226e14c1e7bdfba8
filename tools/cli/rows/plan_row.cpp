// The plan commands' group: what a site plan is.
#include "cli/command_table.h"

namespace ostrell::cli {

constinit const CommandGroup kPlanGroup{
    .name = "plan",
    .help = R"(Usage: ostrell-cli plan check FILE [--interface ADDR] [--wait MS]
                             [--format table|json|csv]
       ostrell-cli plan apply FILE [--report FILE] [--skip-invalid] [--gap MS]
                             [--verify-timeout S] [--interface ADDR] [--user U]
                             [--password-file FILE] [--wait MS]

A site plan says which settings each device should have, one row per
device named by its MAC address. 'plan check' searches and shows what
applying the plan would change; 'plan apply' sends it and verifies it.
'ostrell-cli plan check --help' and 'ostrell-cli plan apply --help' tell more.

The plan is a CSV file with a header row, or a JSON array of objects. Its
columns (or keys), in any order, are the names the list's export uses:

  mac       the device's MAC address as the search shows it (required)
  ip, mask, gateway, dns1, dns2
            new address, subnet mask, default gateway, DNS servers
  dhcp      on/off, true/false or 1/0

An empty cell (or a missing column, or null in JSON) keeps the device's own
value. The export's other columns (name, model, ...) are ignored with one
note, so an exported list edited in a spreadsheet is a plan; any other
column is an error. The file is UTF-8 with or without a byte-order mark, or
GB18030 (what a spreadsheet on a Chinese Windows system saves); CSV may use
CRLF or LF and RFC 4180 quoting; blank lines are skipped; blanks around a
cell are trimmed, but a MAC is read exactly as written, less the one "'"
the export puts before a text starting with = + - @ or "'". At most
16 MiB and 16384 rows. A plan that cannot be read is named with its file,
line and column, and nothing is sent.
)",
    .manSection = "SITE PLANS",
    .man = R"(A site plan is a CSV file with a header row, or a JSON array of objects, one
row per device.
Its columns (or keys), in any order, are the names the window's list export
and
.B search
use:
.B mac
(required; as the search shows it),
.BR ip ,
.BR mask ,
.BR gateway ,
.BR dns1 ,
.B dns2
and
.B dhcp
.RB ( on / off ,
.BR true / false ,
.BR 1 / 0 ).
An empty cell, a missing column or null keeps the device's own value.
The export's other columns are ignored with one note, so an exported list
edited in a spreadsheet is a plan; any other column is an error that lists
the known ones.
The file is UTF\-8 with or without a byte\-order mark, or GB18030 (what a
spreadsheet on a Chinese Windows system saves); CSV may use CRLF or LF and
RFC 4180 quoting; blank lines are skipped; blanks around a cell are trimmed,
but a MAC is read exactly as written, less the one
.B \(aq
the export puts before a text starting with = + \- @ or
.BR \(aq .
A plan has at most 16 MiB and 16384 rows.
A plan that cannot be read is named with its file, line and column, and
nothing is sent.
)",
};

} // namespace ostrell::cli
