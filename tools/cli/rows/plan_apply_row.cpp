// The plan apply command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
namespace {

constexpr Option kPlanApplyOptions[] = {
    Option{.name = "--report",
           .value = ValueKind::Required,
           .valueName = "FILE",
           .help = R"(write the rows with their outcomes as CSV or JSON, chosen
by the extension (.csv, .json); the preview is written
there first, so a report that cannot be written stops the
run before anything is sent; written to a new file that
takes the name's place, never through a symbolic link,
onto a pipe or device, or over the plan or password file)",
           .man = R"(.BI \-\-report " FILE"
.RB ( "plan apply" )
Write the rows with their outcomes (line, mac, name, status, changes,
reason, warnings) as CSV or JSON, chosen by the extension
.RB ( .csv ,
.BR .json ).
The preview is written there first, so a report that cannot be written stops
the run before anything is sent. The report is written to a new file in the
same folder that then takes the name's place; a symbolic link, a pipe or a
device under the name is refused, as are the plan and the password file.)",
           .completion = ValueCompletion::Files,
           .words = "@(csv|json|CSV|JSON)"},
    Option{.name = "--skip-invalid",
           .help = R"(send the ready rows even when others are invalid or in
conflict; those are skipped)",
           .man = R"(.B \-\-skip\-invalid
.RB ( "plan apply" )
Send the ready rows even when other rows are invalid or in conflict; those
are skipped.)"},
    Option{.name = "--gap",
           .value = ValueKind::Required,
           .valueName = "MS",
           .help = R"(pause after each command, 0 to 600000 milliseconds
(default 1000, as for 'batch'))",
           .man = R"(.BI \-\-gap " MS"
.RB ( "plan apply" )
Pause after each command, 0 to 600000 milliseconds (default 1000, as for
.BR batch ).)"},
    Option{.name = "--verify-timeout",
           .value = ValueKind::Required,
           .valueName = "S",
           .help = R"(
search for the changes for up to S seconds, 1 to 3600
(default 30), one search window after another)",
           .man = R"(.BI \-\-verify\-timeout " S"
.RB ( "plan apply" )
Search for the changes for up to
.I S
seconds, 1 to 3600 (default 30), one search window after another.)"},
    kInterface,
    kUser,
    kPasswordFile,
    Described(kWait, R"(
as for 'set')"),
};

} // namespace

constinit const CommandRow kPlanApplyRow{
    .name = "plan apply",
    .options = kPlanApplyOptions,
    .argument = "FILE",
    .argumentFiles = "@(csv|json|CSV|JSON)",
    .summary = R"(
send a site plan's changes, verify them and write a report)",
    .usage = R"(Usage: ostrell-cli plan apply FILE [--report FILE] [--skip-invalid] [--gap MS]
                             [--verify-timeout S] [--interface ADDR] [--user U]
                             [--password-file FILE] [--wait MS]
)",
    .about = R"(Reads and checks the plan as 'plan check' does, then sends a set-network
command to each ready row's device, one after another in plan order, and
searches again until every change shows in the devices' answers (the
window's rule: the same DHCP and, with DHCP off, the same five addresses)
or the verification time is over. Nothing is sent while a row is invalid
or in conflict, unless --skip-invalid is given. Applying the same plan
again sends nothing: every row is unchanged.

Each row ends as one of: confirmed; not confirmed (sent, but no answer
showed the change in time); refused (the system refused to send it, with
the reason); skipped (invalid or in conflict); unchanged; not found.
)",
    .notes = R"(Progress goes to standard error, the rows with their outcomes to standard
output.

Exit status: 0 when every row is confirmed or unchanged; 1 when some row is
not confirmed, refused, skipped or not found, or the report cannot be written
after commands were sent (the outcomes are still on standard output, the
counts on standard error); 2 when the plan cannot be
read, rows are invalid or in conflict without --skip-invalid, for bad
arguments, or when anything else fails before a command is sent.
)",
    .manSynopsis = R"(.B ostrell-cli plan apply
.I FILE
.RB [ \-\-report
.IR FILE ]
.RB [ \-\-skip\-invalid ]
.RB [ \-\-gap
.IR MS ]
.RB [ \-\-verify\-timeout
.IR S ]
.RI [ COMMON ])",
    .man = R"(.BI "plan apply " FILE
Checks the plan as
.B plan check
does, then sends a set\-network command to each ready row's device, one
after another in plan order with
.B \-\-gap
after each, and searches again until every change shows in the devices'
answers (the same DHCP and, with DHCP off, the same five addresses) or
.B \-\-verify\-timeout
is over.
Nothing is sent while a row is invalid or in conflict, unless
.B \-\-skip\-invalid
is given.
Each row ends as
.BR confirmed ,
.B not confirmed
(sent, but no answer showed the change in time),
.B refused
(the system refused to send it, with the reason),
.B skipped
(invalid or in conflict),
.B unchanged
or
.BR "not found" .
Applying the same plan again sends nothing.
Progress goes to standard error, the rows with their outcomes to standard
output.)",
    .run = RunPlanApply,
    .atSite = kSitePlanApplyRun,
};

} // namespace ostrell::cli
