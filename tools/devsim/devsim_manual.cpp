#include "devsim_manual.h"

namespace ostrell::devsim {

constinit const tool_options::ToolManual kDevsimManual{
    .program = "ostrell-devsim",
    .head = R"(.TH OSTRELL-DEVSIM 1 "December 2026" "Ostrell 2.0" "User Commands"
.SH NAME
ostrell-devsim \- simulated network appliances for trying and testing Ostrell
.SH SYNOPSIS
.B ostrell-devsim
.RI [ OPTIONS ]
.SH DESCRIPTION
.B ostrell-devsim
plays a fleet of network appliances behind this host's interfaces, so that
.BR ostrell (1)
and
.BR ostrell\-cli (1)
can be tried and tested without hardware.
It listens on UDP port 16258, answers every search request with one 736\-byte
reply per device, and acts on set\-network, factory\-reset and reboot commands
whose target MAC address, user name and password match one of its devices
(by default user
.B admin
and password
.BR ruvek ):
.IP \(bu 2
set network: the next reply states the new settings (the device keeps its MAC
address);
.IP \(bu 2
factory reset: DHCP off, 192.168.80.218 / 255.255.255.0, gateway and primary
DNS 192.168.80.1, secondary DNS 8.8.8.8;
.IP \(bu 2
reboot: the device neither answers nor acts for the reboot silence.
.PP
It prints one line per datagram received: the kind, the target MAC address and
user, and whether it was accepted or why not; never the password.
It runs until it receives SIGINT or SIGTERM.
.PP
Replies wait for their time in a queue with room for the answers to eight
search requests (at least 1024 sends); beyond that a flood of requests is not
answered: the sends are dropped, said once when it starts and counted at the
end.
.PP
This is a test and demonstration tool.
The simulator answers whoever searches, so it runs only inside a named network
namespace (one made by
.BR "ip netns add" ,
as the Ostrell source tree's
.B scripts/lab.sh
does) and refuses to start elsewhere unless given
.BR \-\-allow\-host\-network .
Never run it on a real network.
)",
    .optionsTail = R"(.SS Information
)",
    .tail = R"(.SH ENVIRONMENT
.TP
.B OSTRELL_DEVSIM_PASSWORD
Password of the generated devices when neither
.B \-\-password
nor
.B \-\-password\-file
is given.
.SH EXIT STATUS
0 after a clean stop on SIGINT or SIGTERM; 1 when the simulator could not
listen or its socket failed; 2 for bad arguments or outside a named network
namespace.
.SH EXAMPLES
In a network namespace made for the purpose, five devices:
.PP
.RS
.EX
ip netns add devsim\-demo
ip netns exec devsim\-demo ostrell\-devsim \-\-count 5
.EE
.RE
.SH SEE ALSO
.BR ostrell (1),
.BR ostrell\-cli (1),
.BR ip\-netns (8)
)",
};

} // namespace ostrell::devsim
