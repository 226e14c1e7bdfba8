// Findings and a search turned into verdicts, and their words.
#include "diagnosis/doctor_report.h"
#include "diagnosis/verdict.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::diagnosis {
namespace {

using platform::FirewallFinding;
using platform::FirewallState;
using platform::HostInterface;
using platform::InterfaceKind;

// Builds a healthy interface: up, running, no master and one IPv4 address in a /24. Each table row
// starts from it and spoils one thing or a few, so the expected verdict can be traced to that
// change. The default kind, Ethernet, brings no verdict of its own: with no answers and an open
// firewall such an interface ends as NoAnswer.
HostInterface Interface(std::string name, InterfaceKind kind = InterfaceKind::Ethernet,
                        std::string detail = {})
{
    HostInterface host;
    host.name = std::move(name);
    host.up = true;
    host.running = true;
    host.kind = kind;
    host.kindDetail = std::move(detail);
    host.addresses = {{"192.168.1.20", 24}};
    return host;
}

// The neutral firewall finding. With it in place, a silent search cannot be blamed on the
// firewall, which leaves the interface, the port or the network as the cause.
FirewallFinding Open()
{
    FirewallFinding finding;
    finding.state = FirewallState::Open;
    finding.tool = "nftables";
    return finding;
}

// The fields are filled by position, so their order must follow FirewallFinding: state, tool,
// table, chain, rule, action, error. An empty rule stands for the chain's policy, and the expected
// words then name the policy instead of a rule. The action is "drops" even for MayBlock, where the
// words must still read "may drop": the state decides the wording, not this text alone.
FirewallFinding NftDrop(FirewallState state, std::string rule)
{
    return {state, "nftables", "inet filter", "input", std::move(rule), "drops", ""};
}

// Puts exactly one interface into the findings, so index 0 is the interface under test. The port
// is bound and has no holders, which keeps PortHeld and PortShared out unless WithHolder adds
// them.
HostFindings Findings(HostInterface host, FirewallFinding firewall = Open())
{
    HostFindings findings;
    findings.interfaces.push_back({std::move(host), std::move(firewall)});
    findings.portBind.bound = true;
    // Grants twice the requested size, as Linux does when no limit cuts the request: 16 MiB asked
    // gives 32 MiB. The last field, the value of the limit, stays empty.
    findings.receiveBuffer = {
        kEngineReceiveBufferRequest, 2 * kEngineReceiveBufferRequest, "net.core.rmem_max", {}};
    return findings;
}

// A search that started without an error and covered one interface, matching the single interface
// that Findings makes. The request and datagram counters keep their defaults, so rows using it
// rest on the device count and the host's findings alone.
SearchRun Searched(std::size_t devices)
{
    return {true, "", {{true, devices}}};
}

struct VerdictCase
{
    const char* what;
    HostFindings findings;
    SearchRun search;
    VerdictKind kind;
    std::string words;
};

// Adds another process on UDP 16258. With bound false our own bind failed and the expected verdict
// is PortHeld; with bound true both sockets have the port, so the search can run but the other
// process may take the answers, which is PortShared.
HostFindings WithHolder(HostFindings findings, bool bound)
{
    findings.portBind.bound = bound;
    // The error belongs to a failed bind, so it is set just for that case and a successful one
    // keeps its default error fields.
    if (!bound) {
        findings.portBind.errorKind = platform::UdpSocket::ErrorKind::AddressInUse;
        findings.portBind.errorText = "Address already in use";
    }
    findings.portHolders = {{"0.0.0.0", 4711, "other-tool", "bob"}};
    return findings;
}

// Takes the host by value and returns it, so the calls nest around Interface(). Clearing the
// addresses is the way to reach NoAddress, and a non-empty master makes the interface a bridge
// port.
HostInterface Changed(HostInterface host, bool up, bool running, bool withAddress,
                      std::string master = {})
{
    host.up = up;
    host.running = running;
    if (!withAddress) {
        host.addresses.clear();
    }
    host.master = std::move(master);
    return host;
}

// The rows also fix which cause wins when several apply. The "down" row has neither up nor running
// set and must give Down, not NoLink. The "bridge port" row has no address as well as a master and
// must give BridgePort, since telling the user that the address is missing would hide that the
// search goes through br0. A device count above zero outranks a blocking firewall.
TEST(VerdictTest, SaysWhyInPlainWords)
{
    // The shared start of the words for verdicts where requests left but no answer came. Rows
    // without it, such as Down or NoAddress, describe a state that explains itself, so the prefix
    // must not appear there.
    const std::string silence = "requests went out but nothing came back: ";
    const VerdictCase cases[] = {
        {"devices", Findings(Interface("eth0")), Searched(12), VerdictKind::DevicesAnswered,
         "12 devices answered"},
        {"one device", Findings(Interface("eth0")), Searched(1), VerdictKind::DevicesAnswered,
         "1 device answered"},
        // Answers count even where the firewall seems to drop them.
        {"devices past a firewall",
         Findings(Interface("eth0"), NftDrop(FirewallState::Blocked, "udp dport 16258 drop")),
         Searched(3), VerdictKind::DevicesAnswered, "3 devices answered"},
        {"port held", WithHolder(Findings(Interface("eth0")), false), SearchRun{false, "", {{}}},
         VerdictKind::PortHeld, "port 16258 is held by process 4711 (other-tool)"},
        {"firewall drops",
         Findings(Interface("eth0"), NftDrop(FirewallState::Blocked, "udp dport 16258 drop")),
         Searched(0), VerdictKind::FirewallBlocks,
         silence + "the nftables rule in table inet filter drops UDP 16258 (chain input: udp "
                   "dport 16258 drop)"},
        {"firewall policy", Findings(Interface("eth0"), NftDrop(FirewallState::Blocked, "")),
         Searched(0), VerdictKind::FirewallBlocks,
         silence + "the policy of chain input in nftables table inet filter drops UDP 16258"},
        {"tunnel", Findings(Interface("tun0", InterfaceKind::Tunnel, "tun")), Searched(0),
         VerdictKind::TunnelInterface, "tun0 is a VPN tunnel: devices are rarely behind one"},
        {"veth", Findings(Interface("veth0", InterfaceKind::Veth)), Searched(0),
         VerdictKind::VirtualInterface,
         "veth0 is a virtual interface (veth): devices are rarely behind one"},
        {"dummy", Findings(Interface("d0", InterfaceKind::Virtual, "dummy")), Searched(0),
         VerdictKind::VirtualInterface,
         "d0 is a virtual interface (dummy): devices are rarely behind one"},
        {"Wi-Fi", Findings(Interface("wlan0", InterfaceKind::WiFi)), Searched(0),
         VerdictKind::WiFiIsolation,
         silence + "many access points keep Wi-Fi clients from each other's broadcasts; try a "
                   "wired interface"},
        {"down", Findings(Changed(Interface("eth1"), false, false, true)), Searched(0),
         VerdictKind::Down, "eth1 is down"},
        {"no link", Findings(Changed(Interface("eth1"), true, false, true)), Searched(0),
         VerdictKind::NoLink,
         "eth1 is up but has no link (no cable, no radio, or nothing attached to it)"},
        {"bridge port", Findings(Changed(Interface("eth2"), true, true, false, "br0")), Searched(0),
         VerdictKind::BridgePort, "eth2 is a port of br0: it is searched through br0"},
        {"no address", Findings(Changed(Interface("eth3"), true, true, false)), Searched(0),
         VerdictKind::NoAddress, "eth3 has no IPv4 address: there is nothing to search from"},
        {"port shared", WithHolder(Findings(Interface("eth0")), true), Searched(0),
         VerdictKind::PortShared,
         silence + "port 16258 is shared with process 4711 (other-tool), which may take the "
                   "devices' answers"},
        {"firewall may drop",
         Findings(Interface("eth0"),
                  NftDrop(FirewallState::MayBlock, "ip saddr 10.0.0.0/8 udp dport 16258 drop")),
         Searched(0), VerdictKind::FirewallMayBlock,
         silence + "the nftables rule in table inet filter may drop UDP 16258 (chain input: ip "
                   "saddr 10.0.0.0/8 udp dport 16258 drop)"},
        {"firewall unreadable",
         Findings(Interface("eth0"),
                  {FirewallState::Unknown, "", "", "", "", "",
                   "nft: Operation not permitted (you must be root); iptables-save is not "
                   "installed"}),
         Searched(0), VerdictKind::FirewallUnknown,
         silence + "the host firewall's rules could not be read (nft: Operation not permitted "
                   "(you must be root); iptables-save is not installed), so it may drop UDP "
                   "16258"},
        {"nothing to blame", Findings(Interface("eth0")), Searched(0), VerdictKind::NoAnswer,
         silence + "no device on this segment answered; devices behind a router do not hear a "
                   "broadcast"},
        {"search failed", Findings(Interface("eth0")),
         SearchRun{false, "the search request could not be sent: Operation not permitted", {{}}},
         VerdictKind::SearchFailed,
         "the search could not start: the search request could not be sent: Operation not "
         "permitted"},
        {"not searched", Findings(Interface("eth0")), SearchRun{true, "", {{false, 0}}},
         VerdictKind::NotSearched, "eth0 was not searched"},
        {"Windows rule",
         Findings(Interface("Ethernet"), {FirewallState::Blocked, "Windows Firewall", "public", "",
                                          "Block devices", "blocks", ""}),
         Searched(0), VerdictKind::FirewallBlocks,
         silence + "the Windows Firewall rule \"Block devices\" blocks UDP 16258 (public "
                   "profile)"},
    };
    for (const VerdictCase& c : cases) {
        // Index 0 selects the one interface in the findings, and the search run holds one entry
        // for it too. The two lists are matched by position, not by name.
        const Verdict verdict = DiagnoseInterface(c.findings, 0, c.search);
        // Kinds are compared through their words so that a failure prints a readable name, and the
        // row's label tells which row failed.
        EXPECT_EQ(VerdictKindWord(verdict.kind), VerdictKindWord(c.kind)) << c.what;
        EXPECT_EQ(VerdictWords(verdict), c.words) << c.what;
    }
}

// Starts from a search that found nothing and sets the counters on its single interface entry.
// Indexing interfaces[0] relies on Searched having made that entry.
SearchRun Counted(std::uint32_t sent, std::uint32_t refused, ReceiveCounts datagrams = {})
{
    SearchRun run = Searched(0);
    run.interfaces[0].requestsSent = sent;
    run.interfaces[0].requestsRefused = refused;
    run.interfaces[0].datagrams = datagrams;
    return run;
}

// Makes counts in which every datagram received was dropped for one of two reasons. The drop
// counters are indexed by the DropReason value, hence the casts.
ReceiveCounts Junk(std::uint64_t wrongSize, std::uint64_t wrongMagic)
{
    ReceiveCounts counts;
    counts.searched = true;
    counts.dropped[static_cast<std::size_t>(DropReason::WrongSize)] = wrongSize;
    counts.dropped[static_cast<std::size_t>(DropReason::WrongMagic)] = wrongMagic;
    // The total must equal the sum of the drops, or some datagrams would look accepted. Junk(3, 2)
    // gives 5 received, which the words report as "5 datagrams came in" with 3 of wrong size and 2
    // of wrong magic.
    counts.received = wrongSize + wrongMagic;
    return counts;
}

// The search's own counters come before any guess from the host's findings.
TEST(VerdictTest, CountersOutrankTheFindingsWhenNothingAnswered)
{
    // The same blocking rule stands behind three rows. The third shows that it yields
    // FirewallBlocks when the counters say nothing stronger; the first two show the counters
    // overruling it. Junk that arrived disproves a rule that drops everything, and 0 sent with 2
    // refused means no device was ever asked. One sent and one refused is not enough for
    // RequestRefused.
    const FirewallFinding drops = NftDrop(FirewallState::Blocked, "udp dport 16258 drop");
    const VerdictCase cases[] = {
        {"every request refused", Findings(Interface("eth0"), drops), Counted(0, 2),
         VerdictKind::RequestRefused,
         "the system refused to send the search request on eth0 (2 times): no device was asked"},
        {"junk came past the rule", Findings(Interface("eth0"), drops), Counted(2, 0, Junk(3, 2)),
         VerdictKind::OnlyJunk,
         "5 datagrams came in on eth0 but none was a device's reply (wrong size 3, wrong magic "
         "2)"},
        {"some requests went out, nothing came", Findings(Interface("eth0"), drops), Counted(1, 1),
         VerdictKind::FirewallBlocks,
         "requests went out but nothing came back: the nftables rule in table inet filter drops "
         "UDP 16258 (chain input: udp dport 16258 drop)"},
        {"devices still win", Findings(Interface("eth0")),
         [] {
             // One junk datagram and four devices on the same interface: the answers must win over
             // OnlyJunk.
             SearchRun run = Counted(2, 0, Junk(1, 0));
             run.interfaces[0].devices = 4;
             return run;
         }(),
         VerdictKind::DevicesAnswered, "4 devices answered"},
    };
    for (const VerdictCase& c : cases) {
        const Verdict verdict = DiagnoseInterface(c.findings, 0, c.search);
        EXPECT_EQ(VerdictKindWord(verdict.kind), VerdictKindWord(c.kind)) << c.what;
        EXPECT_EQ(VerdictWords(verdict), c.words) << c.what;
    }
}

// The buffer must hold what the system charges for a burst's replies: on
// Linux about 2.3 KiB for each 736-byte reply, two replies per device.
TEST(VerdictTest, TheHostSaysWhenItsReceiveBufferCannotHoldABurst)
{
    // One row of the buffer table. The table differs by platform because the systems charge the
    // buffer differently, so the same grant can pass on one and fail on the other.
    struct BufferCase
    {
        const char* what;
        // Filled by position: bytes requested, bytes granted, the name of the system setting that
        // caps the buffer, and that setting's value if it was read. A grant of 0 means there was
        // no socket to measure.
        platform::ReceiveBufferCheck buffer;
        std::optional<VerdictKind> kind; // nullopt: no verdict about the host
        // Empty words mean that the text is not compared; the kind still is.
        std::string words;
    };
#ifdef _WIN32
    // Windows counts the payload: the engine's 16 MiB holds the burst.
    const std::vector<BufferCase> cases = {
        {"the engine's request granted", {16777216, 16777216, "", {}}, std::nullopt, ""},
        {"the payload of the burst exactly", {7360000, 7360000, "", {}}, std::nullopt, ""},
        {"one byte less",
         {16777216, 7359999, "", {}},
         VerdictKind::ReceiveBufferSmall,
         "the receive buffer is 7,359,999 bytes; a burst of 5,000 devices sends 10,000 replies, "
         "which take about 7,360,000 bytes of it (about 736 per reply), so replies of a large "
         "site may be lost"},
        {"no socket", {16777216, 0, "", {}}, VerdictKind::ReceiveBufferUnknown, ""},
    };
#else
    // A burst is 5,000 devices with two replies each, so 10,000 replies at 2,304 bytes make
    // 23,040,000. A grant of exactly that size passes, so the limit is inclusive. The default
    // limit of 212,992 gives 425,984 bytes, room for only 184 replies. The advice names the
    // requested 16,777,216 as the new value, not the doubled figure that the system would then
    // grant.
    const std::vector<BufferCase> cases = {
        {"as root: 32 MiB granted",
         {16777216, 33554432, "net.core.rmem_max", {}},
         std::nullopt,
         ""},
        {"the charge of the burst exactly",
         {16777216, 23040000, "net.core.rmem_max", {}},
         std::nullopt,
         ""},
        // 8 MiB holds 11,397 payloads of 736 bytes but only 3,640 replies.
        {"8 MiB granted",
         {16777216, 8388608, "net.core.rmem_max", 4194304},
         VerdictKind::ReceiveBufferSmall,
         "the receive buffer is 8,388,608 bytes; a burst of 5,000 devices sends 10,000 replies, "
         "which take about 23,040,000 bytes of it (about 2,304 per reply), so replies of a large "
         "site may be lost: raise net.core.rmem_max (now 4194304), e.g. sysctl -w "
         "net.core.rmem_max=16777216"},
        {"a desktop's default limit",
         {16777216, 425984, "net.core.rmem_max", 212992},
         VerdictKind::ReceiveBufferSmall,
         "the receive buffer is 425,984 bytes; a burst of 5,000 devices sends 10,000 replies, "
         "which take about 23,040,000 bytes of it (about 2,304 per reply), so replies of a large "
         "site may be lost: raise net.core.rmem_max (now 212992), e.g. sysctl -w "
         "net.core.rmem_max=16777216"},
        // Where no setting caps it, there is nothing to raise.
        {"no setting to name",
         {16777216, 65536, "", {}},
         VerdictKind::ReceiveBufferSmall,
         "the receive buffer is 65,536 bytes; a burst of 5,000 devices sends 10,000 replies, "
         "which take about 23,040,000 bytes of it (about 2,304 per reply), so replies of a large "
         "site may be lost"},
        {"no socket", {16777216, 0, "", {}}, VerdictKind::ReceiveBufferUnknown, ""},
    };
#endif
    for (const BufferCase& c : cases) {
        HostFindings findings = Findings(Interface("eth0"));
        // Replaces the sufficient buffer from Findings. The rest of the host is healthy, so any
        // verdict from DiagnoseHost comes from the buffer.
        findings.receiveBuffer = c.buffer;
        const std::vector<Verdict> verdicts = DiagnoseHost(findings);
        // The yes-or-no helper and the verdict list must agree in each row. An unknown buffer
        // counts as not holding the burst, so the helper returns false for a grant of 0.
        EXPECT_EQ(ReceiveBufferHoldsBurst(c.buffer), !c.kind.has_value()) << c.what;
        if (!c.kind) {
            EXPECT_TRUE(verdicts.empty()) << c.what;
            continue;
        }
        // Guards the access to verdicts[0] below. A failed ASSERT leaves the whole test, so the
        // rows after it are not run.
        ASSERT_EQ(verdicts.size(), 1u) << c.what;
        EXPECT_EQ(VerdictKindWord(verdicts[0].kind), VerdictKindWord(*c.kind)) << c.what;
        if (!c.words.empty()) {
            EXPECT_EQ(VerdictWords(verdicts[0]), c.words) << c.what;
        }
    }
}

TEST(VerdictTest, TheReportSucceedsWhenAnyInterfaceFoundDevices)
{
    HostFindings findings = Findings(Interface("eth0"));
    // The second interface is a tunnel, which would draw TunnelInterface if it stayed silent. The
    // search entries below follow the same order: eth0 first, tun0 second.
    findings.interfaces.push_back({Interface("tun0", InterfaceKind::Tunnel), Open()});
    // Only the tunnel found devices: 0 + 4 = 4. One successful interface is enough for the report,
    // while eth0 keeps its own NoAnswer verdict.
    const DoctorReport found = MakeDoctorReport(findings, {true, "", {{true, 0}, {true, 4}}});
    EXPECT_TRUE(found.AnyDevices());
    EXPECT_EQ(found.DevicesFound(), 4u);
    ASSERT_EQ(found.interfaceVerdicts.size(), 2u);
    EXPECT_EQ(found.interfaceVerdicts[0].kind, VerdictKind::NoAnswer);
    EXPECT_EQ(found.interfaceVerdicts[1].kind, VerdictKind::DevicesAnswered);

    // The same findings with both counts at 0 show that success depends on the devices found, not
    // on the host looking healthy.
    const DoctorReport none = MakeDoctorReport(findings, {true, "", {{true, 0}, {true, 0}}});
    EXPECT_FALSE(none.AnyDevices());
}

} // namespace
} // namespace ostrell::diagnosis
