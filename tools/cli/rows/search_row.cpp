// The search command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/site_rows.h"

namespace ostrell::cli {
namespace {

constexpr Option kSearchOptions[] = {
    Documented(Described(kInterface, R"(IPv4 address of the local interface to search on
(default: the host's first IPv4 address), or 'all':
every interface that is up, in one search)"),
               R"(.BI \-\-interface " ADDR"
IPv4 address of the local interface to search and send on; the interface
that owns it must be on the devices' segment.
.B doctor
also takes an interface's name.
Default: the host's first IPv4 address.
.B all
searches every interface that is up (loopback left out) in one window, from
each of its IPv4 addresses; a command then goes out on the interface where
its device answered.)"),
    Documented(Described(kWait, R"(how long to collect answers, 1 to 600000 milliseconds
(default 3000); with --mac or --count the longest wait)"),
               R"(.BI \-\-wait " MS"
How long to collect answers to the search, 1 to 600000 milliseconds
(default 3000).)"),
    Documented(Described(Offering(kFormat, "table json jsonl csv"),
                         R"(table (default), json, jsonl or csv)"),
               R"(.BI \-\-format " FORMAT"
.RB ( search ", " watch ", " doctor ,
.BR "plan check" )
Output format:
.B table
(default, for people),
.BR json ,
.B jsonl
or
.B csv
(for programs;
.B doctor
has no CSV,
.B jsonl
is for
.B search
and
.B watch
only, and
.B watch
has only
.B table
and
.BR jsonl ).)"),
    Documented(Described(kMac, "LIST", R"(end the search as soon as every listed MAC address
(comma-separated, letter case ignored) has answered)"),
               R"(.BI \-\-mac " MAC"
The device's MAC address as the search shows it;
.B batch
takes a comma\-separated list, and so does
.B search
(to end when they all answered).)"),
    Documented(Described(kCount, R"(end the search as soon as N devices have answered (those
that answered in the same instant are listed too))"),
               R"(.BI \-\-count " N"
.RB ( search :
devices;
.BR watch :
searches).)"),
    Option{.name = "--stats",
           .help = R"(after the result, print on standard error what the
search counted: the requests sent (and refused) from
each address and, per interface, the datagrams
received, kept and passed over by reason (from another
interface, wrong size, wrong magic, wrong command,
repeat of a kept MAC, over the bound); with --format
json or jsonl as one JSON object, the last line of standard
error. The search's own requests, which the system
hands back to it, are not counted)",
           .man = R"(.B \-\-stats
.RB ( search )
After the result, print on standard error what the search counted: the
requests sent (and refused) from each address or to each range, and per
interface the datagrams received, kept and passed over by reason (from
another interface, wrong size, wrong magic, wrong command, repeat of a kept
MAC, over the bound).
With
.B \-\-format json
it is one JSON object, the last line of standard error.)"},
    Option{.name = "--target",
           .value = ValueKind::Required,
           .valueName = "LIST",
           .help = R"(a directed search, for subnets behind a router that a
broadcast never reaches: the request goes by unicast to
every host address of each CIDR range (such as
10.20.0.0/22; at most 4096 addresses in all, 2000 a
second; the window grows by the time that takes), on
every interface unless --interface names one. Each
device found names the range it was reached through
(JSON key reached_through, a last CSV column, a table
column). Only devices that answer by unicast can answer
across a router; those that answer by broadcast are not
heard. A range without a route is named with the
system's reason. Commands (set, batch, reset, reboot)
go out by broadcast and do not cross a router)",
           .man = R"(.BI \-\-target " CIDR\fR[,\fICIDR\fR...]"
.RB ( search )
A directed search for subnets behind a router, which a broadcast never
reaches: the request goes by unicast to every host address of the ranges (at
most 4096 in all, 2000 a second; the window grows by the time that takes),
on every interface unless
.B \-\-interface
names one.
Each device found names the range it was reached through (JSON key
.BR reached_through ,
a last CSV column, a table column); without
.B \-\-target
the output is as ever.
Only devices that answer by unicast can answer across a router.
A word that is no CIDR range, or ranges of more than 4096 addresses, end the
command with exit status 2 before anything is sent; a range without a route
is named with the system's reason.
Commands (set, batch, reset, reboot) go out by broadcast and do not cross a
router.)"},
};

} // namespace

constinit const CommandRow kSearchRow{
    .name = "search",
    .options = kSearchOptions,
    .summary = "list the devices that answer a search",
    .usage = R"(Usage: ostrell-cli search [--interface ADDR] [--wait MS]
                          [--format table|json|jsonl|csv]
                          [--mac MAC[,MAC...] | --count N] [--stats]
                          [--target CIDR[,CIDR...]]
)",
    .about = R"(Broadcasts one search and prints every device that answered, in the order of
the answers.
)",
    .notes = R"(jsonl writes one JSON object per line (the keys and values of json) the
moment its device answers, and nothing else on standard output. Two marks
depend on the other answers and are known only when the window ends: a
line is written with ip_conflict and mac_conflict as known so far (false),
and a device whose line changed by the end is written once more with its
final values. Keep the last line of each MAC and you have the records of
json. A reader that closes the pipe ('| head -1') ends the search quietly,
with exit status 0.

Each device names the local address it answered on (interface) and is
marked when its IP address is outside that address's subnet (same_subnet
false: its web page is usually unreachable from here; give it an address on
this subnet), when another listed device answered with the same IP address
(ip_conflict), or when the search got two different answers for its MAC
address (mac_conflict: answers that differ or come in on another interface,
a MAC written in other letters being the same MAC; the first is listed, and
commands to that MAC are refused until a search gets one consistent answer).
The table shows the marks in words in its last column.

Device texts never reach the terminal raw: in the table and in CSV every
control character a device sent (tab and line breaks included) is shown as
'?', and every direction control (U+202A..U+202E, U+2066..U+2069, U+200E,
U+200F, U+061C) and every character that shows as nothing or breaks a line
for some readers (U+2028, U+2029, U+FEFF, U+200B, U+00AD) as its escape,
such as \u202e; JSON escapes both as \uXXXX, so a value still decodes to
the device's exact text.

In CSV a text field that starts with =, +, - or @ (after any spaces) gets a
leading ', so that a spreadsheet shows it as text instead of running it as a
formula; so does one that already starts with ', so that taking one ' off
always gives the text back. JSON keeps every text exact; numbers and
true/false are never changed.

Exit status: 0 when at least one device answered, 1 when none did, 2 for bad
arguments or when the search could not start (the reason is printed, for
instance "port 16258 is in use by another program"). With --mac or --count:
0 when all of them answered, 1 when the window ended first (what did answer
is still printed, and standard error names what is missing).
)",
    .manSynopsis = R"(.B ostrell-cli search
.RB [ \-\-interface
.IR ADDR ]
.RB [ \-\-wait
.IR MS ]
.RB [ \-\-format
.BR table | json | jsonl | csv ]
.RB [ \-\-mac
.IR MAC [, MAC ...]
|
.B \-\-count
.IR N ]
.RB [ \-\-stats ]
.RB [ \-\-target
.IR CIDR [, CIDR ...]])",
    .man = R"(.B search
Broadcasts one search and prints every device that answered, in the order of
the answers.
One search keeps at most 16384 devices; when it reaches that limit the list is
still printed (exit status 0) and a notice on standard error says that more
devices may have answered.
Each device names the local address it answered on
.RB ( interface )
and carries three marks:
.B same_subnet
is false when its IP address lies outside that address's subnet (its web page
is then usually unreachable from this host; give it an address on that
subnet),
.B ip_conflict
is true when another listed device answered with the same IP address, and
.B mac_conflict
is true when the search got two different answers for the device's MAC
address (a second device, or a forged answer, posing as it; answers that
differ in any field or come in on another interface; MAC texts that differ
only in letter case are one MAC).
The device is listed with the first answer, and
.BR set ,
.BR batch ,
.B reset
and
.B reboot
refuse it (exit status 2, nothing sent) until a search gets one consistent
answer.
JSON and CSV give them as the last four fields; the table shows the
interface and, in its last column, the marks in words.
.IP
.B \-\-format jsonl
writes one JSON object per line, with the keys and values of
.BR json ,
the moment its device answers, and nothing else on standard output.
.B ip_conflict
and
.B mac_conflict
depend on the other answers and are known only when the window ends: a line
carries them as known so far (false), and a device whose line changed by the
end is written once more with its final values, so the last line of each MAC
is its record in
.BR json .
A reader that closes the pipe (\fB| head \-1\fP) ends the search quietly
with exit status 0.
.IP
.B \-\-mac
and
.B \-\-count
end the search as soon as every listed MAC address (letter case ignored), or
.I N
devices, answered; the exit status is 0 then, and 1 when the window
.RB ( \-\-wait )
ended first (what answered is still printed; standard error names what is
missing).
This is the way to wait for a rebooted device in a script.)",
    .run = RunSearch,
    .atSite = kSiteSearchRun,
};

} // namespace ostrell::cli
