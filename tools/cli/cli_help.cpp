/*
 * Holds the help texts as constant strings and picks one by command name. RunParsed calls
 * CommandHelp with the name ParseCommandLine stored and prints the result as it is. The texts are
 * separate from the tables that decide what is accepted and from the code that acts on it, so a
 * changed option, default or exit status has to be carried over here by hand.
 */
#include "cli/cli_help.h"

namespace ostrell::cli {
namespace {

// Shown for "--help" or "help" without a command, when the command name is empty. The text starts
// right after the opening parenthesis and ends with a line break, because RunParsed adds neither;
// a break after the parenthesis would print a blank first line. A raw string like this one ends at
// the first closing parenthesis directly followed by a double quote, so that pair must not occur
// inside a text. The list of commands has to match kCommands in cli_args.cpp, and the statement
// about passwords holds because no option table has a password option, only password-file.
constexpr std::string_view kProgramHelp =
    R"(Usage: ostrell-cli COMMAND [OPTIONS]

Finds network appliances on the local segment and changes their network
settings, as the Ostrell window does.

Commands:
  search   list the devices that answer a search
  watch    search again and again; print devices that join, leave or change
  set      change the network settings of one device
  batch    give several devices consecutive addresses, or switch them to DHCP
  reset    restore a device's factory settings
  reboot   restart a device
  doctor   check this host and say why devices are not found
  plan check FILE
           preview a site plan (a CSV or JSON file of MAC -> settings)
  plan apply FILE
           send a site plan's changes, verify them and write a report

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
)";

constexpr std::string_view kSearchHelp =
    R"(Usage: ostrell-cli search [--interface ADDR] [--wait MS]
                          [--format table|json|jsonl|csv]
                          [--mac MAC[,MAC...] | --count N] [--stats]
                          [--target CIDR[,CIDR...]]

Broadcasts one search and prints every device that answered, in the order of
the answers.

  --interface ADDR  IPv4 address of the local interface to search on
                    (default: the host's first IPv4 address), or 'all':
                    every interface that is up, in one search
  --wait MS         how long to collect answers, 1 to 600000 milliseconds
                    (default 3000); with --mac or --count the longest wait
  --format FORMAT   table (default), json, jsonl or csv
  --mac LIST        end the search as soon as every listed MAC address
                    (comma-separated, letter case ignored) has answered
  --count N         end the search as soon as N devices have answered (those
                    that answered in the same instant are listed too)
  --stats           after the result, print on standard error what the
                    search counted: the requests sent (and refused) from
                    each address and, per interface, the datagrams
                    received, kept and passed over by reason (from another
                    interface, wrong size, wrong magic, wrong command,
                    repeat of a kept MAC, over the bound); with --format
                    json or jsonl as one JSON object, the last line of standard
                    error. The search's own requests, which the system
                    hands back to it, are not counted
  --target LIST     a directed search, for subnets behind a router that a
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
                    go out by broadcast and do not cross a router

jsonl writes one JSON object per line (the keys and values of json) the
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
)";

// The limits of --every and --wait depend on each other: "--every 2" alone is refused, since 2000
// ms is shorter than the default window of 3000 ms, while "--every 2 --wait 1500" fits. With the
// defaults, a device that last answered the search at second 0 misses those at seconds 10 and 20,
// and its "left" event is printed when the second of them ends, at about second 23. Raising
// --missed delays that event but keeps a device that skips a single search from leaving and
// joining again.
constexpr std::string_view kWatchHelp =
    R"(Usage: ostrell-cli watch [--every SECONDS] [--missed K] [--format table|jsonl]
                         [--count N] [--interface ADDR] [--wait MS]

Searches every SECONDS and prints what changed on the segment since the
searches before, each event with the time the search ended (UTC):

  joined   a device answered that was not listed (every device of the first
           search; a device that left and answers again joins again)
  left     a listed device missed K searches in a row
  changed  a listed device answered with other values: each field that
           changed, old -> new (any key of 'search --format json')

  --every SECONDS   from the start of one search to the next, 1 to 86400
                    (default 10); not shorter than the search window
  --missed K        searches a device may miss before it has left, 1 to 1000
                    (default 2)
  --format FORMAT   table (default): time, event, MAC and IP address and
                    name, or the changed fields; jsonl: one JSON object per
                    event with time, event, mac, changes (changed only: each
                    key with old and new) and device (the record of json)
  --count N         stop after N searches (default: run until interrupted)
  --interface ADDR  as for 'search'
  --wait MS         the search window in milliseconds (default 3000)

Ctrl+C (SIGINT) or SIGTERM ends the watch at once, in the middle of a
search too; that search's answers are not counted. Each event is written
and flushed when its search ends; a reader that closed the pipe ends the
watch at the next event.

Exit status: 0 when it ran its searches or was interrupted, 2 for bad
arguments (also --every shorter than --wait) or when a search could not
start.
)";

// Here --dhcp needs a value, while in batch it is a flag; the two option tables differ in the same
// way, so "set --dhcp" as the last word fails with "needs a value". The brackets around SECONDS
// stand for valueOptional in the parser: in "--confirm --wait 500" the next word starts with a
// dash, so confirm stays empty and the default applies. The 30 s are a limit by the clock, not ten
// windows of 3000 ms: each search costs somewhat more than its window, and SearchDeadline shortens
// the last one to the time left.
constexpr std::string_view kSetHelp =
    R"(Usage: ostrell-cli set --mac MAC [--ip A] [--mask M] [--gateway G]
                       [--dns1 D] [--dns2 D] [--dhcp on|off]
                       [--interface ADDR] [--user U] [--password-file FILE]
                       [--wait MS] [--confirm [SECONDS]]

Searches, takes the device's own settings from its answer, replaces the
fields given and sends them back in one set-network command. All five
addresses (the given ones and the device's own) must be valid IPv4 addresses,
otherwise nothing is sent. Address texts are sent as written, at most 15
characters.

  --mac MAC         the device's MAC address as the search shows it
  --ip, --mask, --gateway, --dns1, --dns2
                    new address, subnet mask, default gateway, DNS servers
  --dhcp on|off     switch DHCP on or off
  --interface ADDR  IPv4 address of the local interface (default: the host's
                    first IPv4 address), or 'all': search every interface and
                    send where the device answered
  --user U          user name (default admin)
  --password-file FILE
                    read the password from FILE (one trailing line end is
                    dropped; at most 4096 bytes are read; a warning when
                    other users may read it); otherwise OSTRELL_PASSWORD or
                    a prompt
  --wait MS         search window in milliseconds (default 3000)
  --confirm [SECONDS]
                    after sending, search (window after window, for up to
                    SECONDS, 1 to 3600, default 30) until the device answers
                    with the sent settings, as the window confirms a change:
                    the same DHCP and, with DHCP off, the same five
                    addresses. Prints "confirmed", or "not confirmed within
                    N s" with exit status 1. The search ends as soon as the
                    answer shows the change.
)";

constexpr std::string_view kBatchHelp =
    R"(Usage: ostrell-cli batch --mac MAC[,MAC...] --begin IP [--end IP] --gateway G
       ostrell-cli batch --mac MAC[,MAC...] --dhcp
                         [--interface ADDR] [--user U] [--password-file FILE]
                         [--wait MS] [--confirm [SECONDS]]

Searches, then sends one set-network command to each listed device in the
order given, pausing one second after each command. Each device keeps its
own mask, DNS servers and other settings.

  --mac LIST        comma-separated MAC addresses, each found by the search
  --begin IP        address of the first device; the next devices get the
                    following addresses (after x.y.z.255 comes x.y.z+1.0)
  --end IP          last address to give; devices past it get nothing. An end
                    that is not above the begin address sets no limit.
  --gateway G       default gateway for every device that gets an address
  --dhcp            switch every device to DHCP instead
  --interface, --user, --password-file, --wait, --confirm
                    as for 'set'; --confirm waits for every device that was
                    sent to and prints one line per device, "MAC: confirmed"
                    or "MAC: not confirmed within N s" (exit status 1 when
                    any is not)

Progress goes to standard error.
)";

constexpr std::string_view kResetHelp =
    R"(Usage: ostrell-cli reset --mac MAC [--interface ADDR] [--user U]
                         [--password-file FILE] [--wait MS] [--confirm [SECONDS]]

Searches, then sends a factory-reset command to the device with that MAC
address. Options as for 'set'. With --confirm the device counts as reset
once it answers with the factory settings the window expects too: DHCP off,
192.168.80.218 / 255.255.255.0, gateway and primary DNS 192.168.80.1,
secondary DNS 8.8.8.8.
)";

// Confirmation differs from that of reset because a reboot changes no setting that could be
// compared. The wait simply spans the silence: if a device needs 20 s to restart, the windows of
// 3000 ms pass without it, and the one in which it answers ends early. If it needs 40 s, the
// default limit of 30 s runs out first and the status is 1 although the device may still come
// back, so a slow device needs a larger SECONDS.
constexpr std::string_view kRebootHelp =
    R"(Usage: ostrell-cli reboot --mac MAC [--interface ADDR] [--user U]
                          [--password-file FILE] [--wait MS] [--confirm [SECONDS]]

Searches, then sends a reboot command to the device with that MAC address.
Options as for 'set'. With --confirm the device counts as back once it
answers a search started after the command, as in the window: a device that
is silent while it restarts is waited for. A device does not say that it
restarted, so an answer before it went down counts too.
)";

// Here --interface takes a name as well as an address, and its default is every interface but
// loopback, where search starts from the first IPv4 address. One search covers them together, so
// four interfaces cost about 3 s at the default window and not 12 s. The status looks at the host
// as a whole: a single interface with answers gives 0 even when the others stay silent. The
// pointer to 'ostrell-cli help search' works because ParseCommandLine accepts "help" as a first
// word.
constexpr std::string_view kDoctorHelp =
    R"(Usage: ostrell-cli doctor [--interface NAME|ADDR|all] [--wait MS] [--format table|json]

Checks this host for what keeps devices from being found, searches, and
ends with a verdict per interface in plain words ("12 devices answered",
"tun0 is a VPN tunnel: devices are rarely behind one").

For each interface: whether it is up and has a link, its IPv4 addresses,
its kind (Ethernet, Wi-Fi, bridge, veth, tunnel/VPN, virtual), and the host
firewall's view of a device's answer coming in on UDP 16258 (the nftables
ruleset and iptables on Linux, Windows Firewall on Windows; "unknown" where
this user may not read the rules). For the host: whether port 16258 can be
bound and which programs hold it, and the receive buffer the system grants
against what a burst of 5000 answers needs, with the setting that raises it.
Then one search on every interface at once, so the whole run takes about
one search window. Nothing needs root.

  --interface X     the interface to look at, by name or by one of its IPv4
                    addresses, or 'all' (default): every interface but
                    loopback
  --wait MS         how long the search collects answers, 1 to 600000
                    milliseconds (default 3000)
  --format FORMAT   table (default), or json: one object with every
                    finding, each interface's verdict as a kind word and
                    its text, and the run's time

Devices behind a router do not hear a broadcast search; the verdict says
so when nothing on the host explains the silence. A directed search
('ostrell-cli help search') asks such a subnet by unicast; only devices that
answer by unicast can answer across a router. The search's counters per interface
(requests sent and refused, datagrams received, kept and passed over by
reason) come with the findings.

Exit status: 0 when devices answered on some interface, 1 when none did,
2 for bad arguments.
)";

// Belongs to the word "plan" alone, which can be asked about but not run: "plan --help" and "help
// plan" lead here, while "plan" without more is an error. The file's form is described once, here,
// and the help of 'plan check' points to it. Since an empty cell keeps the device's value, a file
// with just the columns mac and ip moves devices and leaves their mask, gateway, DNS servers and
// DHCP as they are. The commands take one FILE; a second word is refused by the parser as
// unexpected.
constexpr std::string_view kPlanHelp =
    R"(Usage: ostrell-cli plan check FILE [--interface ADDR] [--wait MS]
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
)";

// Has no --user or --password-file, in the text or in kPlanCheckOptions, because a search needs no
// login. The conflict rule lets two devices trade addresses: each new address is held by a device
// that the plan itself moves, so neither row is blocked for that reason. Warnings leave a row
// ready, so a plan whose rows all carry warnings still ends with 0, while ten ready rows and one
// not found end with 1.
constexpr std::string_view kPlanCheckHelp =
    R"(Usage: ostrell-cli plan check FILE [--interface ADDR] [--wait MS]
                             [--format table|json|csv]

Reads the plan (its form: 'ostrell-cli help plan'), searches, and prints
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

  --interface ADDR  IPv4 address of the local interface to search on, or
                    'all' (as for 'search')
  --wait MS         search window in milliseconds (default 3000)
  --format FORMAT   table (default), json or csv: line, mac, name, status,
                    changes, reason, warnings

Counts per status go to standard error.

Exit status: 0 when every row is ready or unchanged, 1 when some row is not
found, invalid or in conflict, 2 when the plan cannot be read, for bad
arguments, or when the search could not start.
)";

// There is no --confirm, since verification is part of each run and --verify-timeout only limits
// it; the parser refuses "--confirm" here. The default gap adds up: 60 ready rows mean 60 s of
// pauses. Status 2 is kept for runs that end before a command is sent, so a script can tell them
// from 1, after which devices may have changed. A row the system refused therefore gives 1 here,
// while batch ends with 2 for a command it could not send.
constexpr std::string_view kPlanApplyHelp =
    R"(Usage: ostrell-cli plan apply FILE [--report FILE] [--skip-invalid] [--gap MS]
                             [--verify-timeout S] [--interface ADDR] [--user U]
                             [--password-file FILE] [--wait MS]

Reads and checks the plan as 'plan check' does, then sends a set-network
command to each ready row's device, one after another in plan order, and
searches again until every change shows in the devices' answers (the
window's rule: the same DHCP and, with DHCP off, the same five addresses)
or the verification time is over. Nothing is sent while a row is invalid
or in conflict, unless --skip-invalid is given. Applying the same plan
again sends nothing: every row is unchanged.

Each row ends as one of: confirmed; not confirmed (sent, but no answer
showed the change in time); refused (the system refused to send it, with
the reason); skipped (invalid or in conflict); unchanged; not found.

  --report FILE     write the rows with their outcomes as CSV or JSON, chosen
                    by the extension (.csv, .json); the preview is written
                    there first, so a report that cannot be written stops the
                    run before anything is sent; written to a new file that
                    takes the name's place, never through a symbolic link,
                    onto a pipe or device, or over the plan or password file
  --skip-invalid    send the ready rows even when others are invalid or in
                    conflict; those are skipped
  --gap MS          pause after each command, 0 to 600000 milliseconds
                    (default 1000, as for 'batch')
  --verify-timeout S
                    search for the changes for up to S seconds, 1 to 3600
                    (default 30), one search window after another
  --interface, --user, --password-file, --wait
                    as for 'set'

Progress goes to standard error, the rows with their outcomes to standard
output.

Exit status: 0 when every row is confirmed or unchanged; 1 when some row is
not confirmed, refused, skipped or not found, or the report cannot be written
after commands were sent (the outcomes are still on standard output, the
counts on standard error); 2 when the plan cannot be
read, rows are invalid or in conflict without --skip-invalid, for bad
arguments, or when anything else fails before a command is sent.
)";

} // namespace

// The view points at a constant with static lifetime, so a caller may keep it.
std::string_view ProgramHelp()
{
    return kProgramHelp;
}

// Compares whole names, so "plan" does not catch "plan check" and the order of the tests is free.
// The names are those ParseCommandLine stores, with a single blank in the plan commands.
std::string_view CommandHelp(std::string_view command)
{
    if (command == "search") {
        return kSearchHelp;
    }
    if (command == "watch") {
        return kWatchHelp;
    }
    if (command == "set") {
        return kSetHelp;
    }
    if (command == "batch") {
        return kBatchHelp;
    }
    if (command == "reset") {
        return kResetHelp;
    }
    if (command == "reboot") {
        return kRebootHelp;
    }
    if (command == "doctor") {
        return kDoctorHelp;
    }
    // Not an entry of kCommands; the parser stores this name only together with the request for
    // help.
    if (command == "plan") {
        return kPlanHelp;
    }
    if (command == "plan check") {
        return kPlanCheckHelp;
    }
    if (command == "plan apply") {
        return kPlanApplyHelp;
    }
    // Reached with the empty name of a plain "--help". A name without a branch above would also
    // get this text and no error, so a missing branch shows only as the wrong help.
    return kProgramHelp;
}

} // namespace ostrell::cli
