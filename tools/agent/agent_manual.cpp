#include "agent_manual.h"

namespace ostrell::agent {

constinit const tool_options::ToolManual kAgentManual{
    .program = "ostrell-agent",
    .head = R"(.TH OSTRELL-AGENT 1 "January 2027" "Ostrell 2.0" "User Commands"
.SH NAME
ostrell-agent \- watch one segment's network appliances for a site and carry out its consoles' commands over an MQTT broker
.SH SYNOPSIS
.B ostrell-agent \-\-broker
.BI mqtts:// HOST\fR[\fB:\fIPORT\fR]
.B \-\-site
.I NAME
.B \-\-ca
.I FILE
.B \-\-cert
.I FILE
.B \-\-key
.I FILE
.RI [ OPTIONS ]
.br
.B ostrell-agent \-\-config
.I FILE
.RI [ OPTIONS ]
.br
.B ostrell-agent
.BR \-\-help " | " \-\-version
.SH DESCRIPTION
.B ostrell-agent
searches its network segment again and again, as
.B ostrell\-cli watch
does, and publishes what it finds on an MQTT broker under
.BI ostrell/v1/ SITE /\fR,
so that consoles
.RB ( ostrell\-cli (1))
anywhere the broker is reachable see every site's devices.
.TP
.B agent
The agent's birth, retained: its state
.BR online ,
the number of its connection
.RB ( bd_seq ),
its version, interfaces, search interval and start time.
Its MQTT will is the same topic with state
.B offline
and the same
.BR bd_seq ,
so a late will never marks a newer connection offline.
.TP
.BI device/ MAC
One retained JSON object per device, with the keys of
.B "ostrell\-cli search \-\-format json"
and
.B present
(false once the device has left),
.B first_seen
and
.BR last_seen .
.TP
.B events
The watch events (joined, left, changed), not retained, each with a
.B seq
that counts up per connection.
After each connection the agent publishes its birth and every device's state
again.
.PP
Consoles send commands (set, batch, reset, reboot, search) on the site's
.B command
topic and get their answers on the response topic they name:
.BR accepted ,
.BR sent ,
then
.BR confirmed ,
.B not confirmed
or
.B refused
with the reason.
The agent searches for the device first and applies every rule the CLI
applies; it never acts on an expired command or one whose id it has seen,
and it wipes a command's password after use.
A batch names its devices as a list and is carried out as
.B ostrell\-cli batch
does: every device must answer before the first command goes, device
.I i
gets the begin address plus
.I i
(or DHCP on), and each device is answered on its own (its answers carry its
.BR mac )
before the last answer, which is the whole batch's.
.PP
A broker that cannot be reached is tried again after 1 s, then twice as long
each time up to 30 s.
.PP
Two agents must not serve one site.
Mosquitto closes the connection of a client whose id another client takes
without saying why, so after every lost connection the agent first looks at
its site's retained birth under a client id of its own, for up to 2 s: when
another agent's birth is there, this agent stops with a message and exit
status 3 instead of taking the id back (which would throw the other one out
in turn).
This needs read access to its own
.B agent
topic, which the ACL of
.B scripts/site\-certs.sh
gives (running it again rewrites an older ACL).
Without that access Mosquitto grants the subscription and delivers nothing,
so a second agent goes unnoticed; a broker that refuses the subscription
is named once on standard error.
)",
    .tail = R"(.SH EXIT STATUS
0 after a clean stop on SIGINT or SIGTERM (the agent publishes its offline
state first); 2 for bad arguments or an unreadable config file; 3 when
another agent took this site's client id.
.SH SYSTEMD
.B ostrell\-agent@.service
runs one agent per site:
.B systemctl enable \-\-now ostrell\-agent@north
reads
.B /etc/ostrell/north.conf
(broker, site, interface, every) and gives the agent the site's
.BR ca.crt ,
.B agent.crt
and
.B agent.key
from
.B /etc/ostrell/north/
as credentials, so the key stays readable by root alone.
The agent runs as a dynamic user with no capability, a read\-only system
and only the address families it needs; it is not started again after exit
status 2 or 3.
.SH EXAMPLES
One site's agent, searching every interface every 30 seconds:
.PP
.RS
.EX
ostrell\-agent \-\-broker mqtts://broker.example:8883 \-\-site north \e
    \-\-interface all \-\-every 30 \-\-ca ca.crt \e
    \-\-cert agent\-north.crt \-\-key agent\-north.key
.EE
.RE
.PP
The same from a config file:
.PP
.RS
.EX
# /etc/ostrell/north.conf
broker = mqtts://broker.example:8883
site = north
interface = all
every = 30
ca = /etc/ostrell/ca.crt
cert = /etc/ostrell/agent\-north.crt
key = /etc/ostrell/agent\-north.key
.EE
.RE
.SH SEE ALSO
.BR ostrell\-cli (1),
.BR ostrell\-devsim (1),
.BR mosquitto (8)
)",
};

} // namespace ostrell::agent
