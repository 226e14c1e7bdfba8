// The program's own texts around its commands'.
#include "cli/command_table.h"

namespace ostrell::cli {

constinit const ProgramRow kProgramRow{
    .name = "ostrell-cli",
    .helpHead = R"(Usage: ostrell-cli COMMAND [OPTIONS]

Finds network appliances on the local segment and changes their network
settings, as the Ostrell window does.

Commands:
)",
    .helpTail = R"(
'ostrell-cli COMMAND --help' describes a command; 'ostrell-cli --version'
prints the version.

Commands that change a device search first and send only to a device that
answered. The password is never taken from the command line: it comes from
the environment variable OSTRELL_PASSWORD, from --password-file FILE, or from
a prompt when standard input is a terminal. User names and passwords have at
most 15 bytes.

Exit status: 0 success; 1 no device answered a search (search --mac or
--count: not all of them; doctor: on no interface; --confirm: the change did
not show in time; the plan commands: some row is not ready, not confirmed or
not found, see their help); 2 bad arguments or any other error: a search that
could not start, a command the system refused to send (a firewall rule, for
one), a plan that cannot be read.
)",
    .manHead = R"(.TH OSTRELL-CLI 1 "December 2026" "Ostrell 2.0" "User Commands"
.SH NAME
ostrell-cli \- find network appliances and change their network settings from scripts
.SH SYNOPSIS
)",
    .manSynopsisTail = R"(.B ostrell-cli
.RI [ COMMAND ]
.B \-\-help
.br
.B ostrell-cli \-\-version
.PP
.I COMMON
is
.RB [ \-\-interface
.IR ADDR ]
.RB [ \-\-user
.IR U ]
.RB [ \-\-password\-file
.IR FILE ]
.RB [ \-\-wait
.IR MS ]
.RB [ \-\-confirm
.RI [ SECONDS ]]
.RB ( "plan apply"
has no
.BR \-\-confirm ).
)",
    .manDescription = R"(.SH DESCRIPTION
.B ostrell-cli
does from scripts what the Ostrell window
.RB ( ostrell (1))
does: it broadcasts a search on UDP port 16258 of the local network segment,
lists the network appliances that answer, and sends them set\-network,
factory\-reset and reboot commands named by their MAC address.
It uses the same discovery code as the window and follows the same rules for
what is valid and what is sent.
.PP
A command that changes a device searches first and sends only to a device
that answered that search; an unknown MAC address is an error and nothing is
sent.
The devices do not answer commands: success means the datagram left this
host.
Search again to see whether a device took the change, or give
.BR \-\-confirm .
.PP
Options are written
.BI \-\- name " value"
or
.BI \-\- name = value\fR;
each may be given once.
)",
    .manOptionsTail = R"(.TP
.BR \-h ", " \-\-help
Describe the program, or the command named before it, and exit.
.TP
.B \-\-version
Print the version and exit.
)",
    .manTail = R"(.SH PASSWORD
The password is never taken from the command line, where other users could
read it.
It comes from
.BR \-\-password\-file ,
else from the environment variable
.B OSTRELL_PASSWORD
(set it to the empty string for an empty password),
else from a prompt without echo when standard input is a terminal.
It is never printed.
User names and passwords longer than 15 bytes are refused, not cut.
At most 4096 bytes of a password file are read, and a warning is printed when
other users may read the file.
.SH ENVIRONMENT
.TP
.B OSTRELL_PASSWORD
The password for commands that change a device, when no
.B \-\-password\-file
is given.
.SH EXIT STATUS
.TP
.B 0
Success.
.TP
.B 1
No device answered a search
.RB ( doctor :
on no interface;
.B search \-\-mac
or
.BR \-\-count :
not all of them before the window ended;
.BR \-\-confirm :
the change did not show in time).
.B plan check:
some row is not found, invalid or in conflict.
.B plan apply:
some row is not confirmed, refused, skipped or not found, or the report
could not be written after commands were sent.
.TP
.B 2
Bad arguments or any other error, a search that could not start (for
instance "port 16258 is in use by another program"), a command the system
refused to send and a command to a MAC address in conflict included; the
message is on standard error.
For the plan commands also a plan that cannot be read, and
.B plan apply
with rows invalid or in conflict and no
.BR \-\-skip\-invalid :
nothing is sent then.
.SH EXAMPLES
Every device on the interface 192.168.1.20, as JSON:
.PP
.RS
.EX
ostrell\-cli search \-\-interface 192.168.1.20 \-\-format json
.EE
.RE
.PP
Move one device, keeping its other settings:
.PP
.RS
.EX
OSTRELL_PASSWORD=... ostrell\-cli set \-\-mac 02:4F:53:00:00:00 \-\-ip 192.168.1.50
.EE
.RE
.PP
Devices on a routed subnet, asked by unicast, with what the search counted:
.PP
.RS
.EX
ostrell\-cli search \-\-target 10.20.0.0/22 \-\-stats
.EE
.RE
.PP
Wait up to a minute for a rebooted device, ending the moment it answers:
.PP
.RS
.EX
ostrell\-cli search \-\-mac 02:4F:53:00:00:00 \-\-wait 60000 > /dev/null
.EE
.RE
.PP
Log what joins, leaves and changes on the segment, one JSON line per event:
.PP
.RS
.EX
ostrell\-cli watch \-\-every 30 \-\-format jsonl >> segment.log
.EE
.RE
.PP
Why no device shows up, for a support ticket:
.PP
.RS
.EX
ostrell\-cli doctor \-\-format json > doctor.json
.EE
.RE
.PP
Give three devices .60, .61 and .62 and a common gateway, one second apart:
.PP
.RS
.EX
ostrell\-cli batch \-\-mac A,B,C \-\-begin 192.168.1.60 \-\-gateway 192.168.1.1 \e
    \-\-password\-file ~/.config/ostrell/password
.EE
.RE
.PP
Preview a site plan, then apply it with a report:
.PP
.RS
.EX
ostrell\-cli plan check site.csv
ostrell\-cli plan apply site.csv \-\-report site\-report.csv \e
    \-\-password\-file ~/.config/ostrell/password
.EE
.RE
.SH NOTES
Device texts never reach the terminal raw: in the table and CSV every control
character a device sent (C0, DEL and C1, tab included) is shown as
.BR ? ,
every direction control (U+202A to U+202E, U+2066 to U+2069, U+200E,
U+200F, U+061C), which could make a text read as another, and every character
that shows as nothing or breaks a line for some readers (U+2028, U+2029,
U+FEFF, U+200B, U+00AD) as its escape such as
.BR \eu202e ;
JSON escapes both as
.BR \euXXXX ,
so a value still decodes to the device's exact text; messages quote device
texts with visible escapes.
.PP
In CSV a text field that starts with
.BR = ,
.BR + ,
.B \-
or
.B @
(after any spaces) gets a leading
.BR ' ,
so that a spreadsheet opening the file shows it as text instead of running it
as a formula; so does one that already starts with
.BR ' ,
so that taking one off always gives the text back.
JSON keeps every text exact; numbers and true/false are never changed.
The CSV has no byte\-order mark (the window's export has one).
.PP
Searching needs no special rights: the program binds UDP port 16258 on the
chosen interface and broadcasts from it.
A host firewall must let UDP datagrams to port 16258 in from the devices'
segment.
.SH SEE ALSO
.BR ostrell (1),
.BR ostrell\-devsim (1)
)",
};

} // namespace ostrell::cli
