#include "cli/cli_help.h"

namespace ostrell::cli {
namespace {

constexpr std::string_view kProgramHelp =
    R"(Usage: ostrell-cli COMMAND [OPTIONS]

Finds network appliances on the local segment and changes their network
settings, as the Ostrell window does.

Commands:
  search   list the devices that answer a search
  set      change the network settings of one device
  batch    give several devices consecutive addresses, or switch them to DHCP
  reset    restore a device's factory settings
  reboot   restart a device
  doctor   check this host and say why devices are not found

'ostrell-cli COMMAND --help' describes a command; 'ostrell-cli --version'
prints the version.

Commands that change a device search first and send only to a device that
answered. The password is never taken from the command line: it comes from
the environment variable OSTRELL_PASSWORD, from --password-file FILE, or from
a prompt when standard input is a terminal. User names and passwords have at
most 15 bytes.

Exit status: 0 success; 1 no device answered a search (doctor: on no
interface); 2 bad arguments or
any other error: a search that could not start, a command the system
refused to send (a firewall rule, for one).
)";

constexpr std::string_view kSearchHelp =
    R"(Usage: ostrell-cli search [--interface ADDR] [--wait MS] [--format table|json|csv]

Broadcasts one search and prints every device that answered, in the order of
the answers.

  --interface ADDR  IPv4 address of the local interface to search on
                    (default: the host's first IPv4 address), or 'all':
                    every interface that is up, in one search
  --wait MS         how long to collect answers, 1 to 600000 milliseconds
                    (default 3000)
  --format FORMAT   table (default), json or csv

Each device names the local address it answered on (interface) and is
marked when its IP address is outside that address's subnet (same_subnet
false: its web page is usually unreachable from here; give it an address on
this subnet), when another listed device answered with the same IP address
(ip_conflict), or when the search got two different answers for its MAC
address (mac_conflict: answers that differ or come in on another interface;
the first is listed, and commands to that MAC are refused until a search
gets one consistent answer). The table shows the marks in words in its last
column.

Device texts never reach the terminal raw: in the table and in CSV every
control character a device sent (tab and line breaks included) is shown as
'?', and every direction control (U+202A..U+202E, U+2066..U+2069, U+200E,
U+200F, U+061C) as its escape, such as \u202e; JSON escapes both as \uXXXX,
so a value still decodes to the device's exact text.

In CSV a text field that starts with =, +, - or @ (after any spaces) gets a
leading ', so that a spreadsheet shows it as text instead of running it as a
formula. JSON keeps every text exact; numbers and true/false are never
changed.

Exit status: 0 when at least one device answered, 1 when none did, 2 for bad
arguments or when the search could not start (the reason is printed, for
instance "port 16258 is in use by another program").
)";

constexpr std::string_view kSetHelp =
    R"(Usage: ostrell-cli set --mac MAC [--ip A] [--mask M] [--gateway G]
                       [--dns1 D] [--dns2 D] [--dhcp on|off]
                       [--interface ADDR] [--user U] [--password-file FILE]
                       [--wait MS]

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
)";

constexpr std::string_view kBatchHelp =
    R"(Usage: ostrell-cli batch --mac MAC[,MAC...] --begin IP [--end IP] --gateway G
       ostrell-cli batch --mac MAC[,MAC...] --dhcp
                         [--interface ADDR] [--user U] [--password-file FILE]
                         [--wait MS]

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
  --interface, --user, --password-file, --wait
                    as for 'set'

Progress goes to standard error.
)";

constexpr std::string_view kResetHelp =
    R"(Usage: ostrell-cli reset --mac MAC [--interface ADDR] [--user U]
                         [--password-file FILE] [--wait MS]

Searches, then sends a factory-reset command to the device with that MAC
address. Options as for 'set'.
)";

constexpr std::string_view kRebootHelp =
    R"(Usage: ostrell-cli reboot --mac MAC [--interface ADDR] [--user U]
                          [--password-file FILE] [--wait MS]

Searches, then sends a reboot command to the device with that MAC address.
Options as for 'set'.
)";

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
so when nothing on the host explains the silence.

Exit status: 0 when devices answered on some interface, 1 when none did,
2 for bad arguments.
)";

} // namespace

std::string_view ProgramHelp()
{
    return kProgramHelp;
}

std::string_view CommandHelp(std::string_view command)
{
    if (command == "search") {
        return kSearchHelp;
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
    return kProgramHelp;
}

} // namespace ostrell::cli
