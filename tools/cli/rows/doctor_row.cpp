// The doctor command's row: its options, help and man page entry.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"

namespace ostrell::cli {
namespace {

constexpr Option kDoctorOptions[] = {
    Described(kInterfaceOrName, R"(the interface to look at, by name or by one of its IPv4
addresses, or 'all' (default): every interface but
loopback)"),
    Described(kWait, R"(how long the search collects answers, 1 to 600000
milliseconds (default 3000))"),
    Described(Offering(kFormat, "table json"), R"(table (default), or json: one object with every
finding, each interface's verdict as a kind word and
its text, and the run's time)"),
};

} // namespace

constinit const CommandRow kDoctorRow{
    .name = "doctor",
    .options = kDoctorOptions,
    .summary = "check this host and say why devices are not found",
    .usage =
        R"(Usage: ostrell-cli doctor [--interface NAME|ADDR|all] [--wait MS] [--format table|json]
)",
    .about = R"(Checks this host for what keeps devices from being found, searches, and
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
)",
    .notes = R"(Devices behind a router do not hear a broadcast search; the verdict says
so when nothing on the host explains the silence. A directed search
('ostrell-cli help search') asks such a subnet by unicast; only devices that
answer by unicast can answer across a router. The search's counters per interface
(requests sent and refused, datagrams received, kept and passed over by
reason) come with the findings.

Exit status: 0 when devices answered on some interface, 1 when none did,
2 for bad arguments.
)",
    .manSynopsis = R"(.B ostrell-cli doctor
.RB [ \-\-interface
.IR NAME | ADDR | \fBall\fP ]
.RB [ \-\-wait
.IR MS ]
.RB [ \-\-format
.BR table | json ])",
    .man = R"(.B doctor
Checks this host for what keeps devices from being found, searches every
interface at once (so the run takes about one search window), and ends with a
verdict per interface in plain words, such as
.RI \(lq "12 devices answered" \(rq,
.RI \(lq "tun0 is a VPN tunnel: devices are rarely behind one" \(rq
or
.RI \(lq "requests went out but nothing came back: the nftables rule in table inet filter drops UDP 16258" \(rq.
For each interface it shows whether it is up and has a link, its IPv4
addresses, its kind (Ethernet, Wi\-Fi, bridge, veth, tunnel/VPN, virtual) and
the host firewall's view of a device's answer coming in on UDP 16258 (the
nftables ruleset and
.B iptables\-save
on Linux, read by running them without a shell and with a time limit; Windows
Firewall's profiles and rules on Windows).
For the host it shows whether port 16258 can be bound and which programs hold
it (from
.I /proc
on Linux, the UDP owner table on Windows), and the receive buffer the system
grants against what a burst of 5000 answers needs, with the setting that
raises it
.RB ( net.core.rmem_max ).
Nothing needs root: what this user may not read is reported as
.BR unknown .
.B \-\-format json
prints one object with every finding and each interface's verdict as a kind
word and its text.
It shows the search's counters per interface too; when nothing answered,
a request the system refused or datagrams that came in but were no reply
decide the verdict before any guess.
Devices behind a router never hear a broadcast search: ask their subnet with
.BR "search \-\-target" .)",
    .run = RunDoctor,
};

} // namespace ostrell::cli
