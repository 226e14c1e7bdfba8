// The watch command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
namespace {

constexpr Option kWatchOptions[] = {
    Option{.name = "--every",
           .value = ValueKind::Required,
           .valueName = "SECONDS",
           .help = R"(from the start of one search to the next, 1 to 86400
(default 10); not shorter than the search window)",
           .man = R"(.BI \-\-every " SECONDS\fR, " \-\-missed " K"
.RB ( watch )
See
.BR watch .)"},
    Option{.name = "--missed",
           .value = ValueKind::Required,
           .valueName = "K",
           .help = R"(searches a device may miss before it has left, 1 to 1000
(default 2))"},
    Described(Offering(kFormat, "table jsonl"),
              R"(table (default): time, event, MAC and IP address and
name, or the changed fields; jsonl: one JSON object per
event with time, event, mac, changes (changed only: each
key with old and new) and device (the record of json))"),
    Described(kCount, R"(stop after N searches (default: run until interrupted))"),
    Described(kInterface, R"(as for 'search')"),
    Described(kWait, R"(the search window in milliseconds (default 3000))"),
};

} // namespace

constinit const CommandRow kWatchRow{
    .name = "watch",
    .options = kWatchOptions,
    .summary = "search again and again; print devices that join, leave or change",
    .usage = R"(Usage: ostrell-cli watch [--every SECONDS] [--missed K] [--format table|jsonl]
                         [--count N] [--interface ADDR] [--wait MS]
)",
    .about = R"(Searches every SECONDS and prints what changed on the segment since the
searches before, each event with the time the search ended (UTC):

  joined   a device answered that was not listed (every device of the first
           search; a device that left and answers again joins again)
  left     a listed device missed K searches in a row
  changed  a listed device answered with other values: each field that
           changed, old -> new (any key of 'search --format json')
)",
    .notes = R"(Ctrl+C (SIGINT) or SIGTERM ends the watch at once, in the middle of a
search too; that search's answers are not counted. Each event is written
and flushed when its search ends; a reader that closed the pipe ends the
watch at the next event.

Exit status: 0 when it ran its searches or was interrupted, 2 for bad
arguments (also --every shorter than --wait) or when a search could not
start.
)",
    .manSynopsis = R"(.B ostrell-cli watch
.RB [ \-\-every
.IR SECONDS ]
.RB [ \-\-missed
.IR K ]
.RB [ \-\-format
.BR table | jsonl ]
.RB [ \-\-count
.IR N ]
.RB [ \-\-interface
.IR ADDR ]
.RB [ \-\-wait
.IR MS ])",
    .man = R"(.B watch
Searches every
.B \-\-every
seconds (default 10, not shorter than the window) and prints events with the
time their search ended (UTC):
.B joined
(a device that was not listed answered; every device of the first search),
.B left
(a listed device missed
.B \-\-missed
searches in a row, default 2) and
.B changed
(a listed device answered with other values: each changed field, old and
new).
The table gives time, event, MAC address, IP address and name, or the changed
fields;
.B jsonl
gives one object per event with
.BR time ,
.BR event ,
.BR mac ,
.B changes
(for changed: each key with
.B old
and
.BR new )
and
.B device
(the record of
.BR json ).
.B \-\-count
.I N
stops after
.I N
searches.
SIGINT (Ctrl+C) and SIGTERM end it at once, in the middle of a search too
(that search counts for nothing), with exit status 0.)",
    .run = RunWatch,
    .atSite = kSiteWatchRun,
};

} // namespace ostrell::cli
