// The findings and the search turned into a verdict per interface (and a
// few for the host), each a kind and the data its words need, so that the
// command-line tool and the window can say it in their own words and
// languages. VerdictWords says it in plain English (verdict_words.cpp, with
// the window's words).
#pragma once

#include "diagnosis/host_findings.h"
#include "discovery/search_counters.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ostrell::diagnosis {

// What the search found per interface, in the order of HostFindings::interfaces.
struct InterfaceSearch
{
    bool searched = false;   // the request went out on one of its addresses
    std::size_t devices = 0; // devices that answered on it
    // The engine's counters for it: the requests from its addresses and the
    // datagrams that came in on it.
    std::uint32_t requestsSent = 0;
    std::uint32_t requestsRefused = 0;
    ReceiveCounts datagrams{};
};

struct SearchRun
{
    bool started = false; // false: not run (the port check failed) or could not start
    std::string failure;  // why it could not start, in the engine's words; "" when not run
    std::vector<InterfaceSearch> interfaces;
    SearchCounters counters{}; // the whole search's, as the engine gave them
};

enum class VerdictKind
{
    DevicesAnswered,
    PortHeld,         // another program holds the search port: no search could run
    SearchFailed,     // the search could not start for another reason
    Down,             // the interface is switched off
    NoLink,           // up, but no cable or radio link
    BridgePort,       // a port of a bridge or bond: searched through that
    NoAddress,        // no IPv4 address to search from
    NotSearched,      // a search ran, but not on this interface
    RequestRefused,   // the system refused every request on it: no device was asked
    OnlyJunk,         // datagrams came in on it, but none was a device's reply
    FirewallBlocks,   // no answer, and the firewall drops every answer
    TunnelInterface,  // no answer on a tunnel or VPN
    VirtualInterface, // no answer on a veth or other software link
    WiFiIsolation,    // no answer on Wi-Fi
    PortShared,       // no answer, and another program shares the port
    FirewallMayBlock, // no answer, and the firewall drops some answers
    FirewallUnknown,  // no answer, and the firewall's rules could not be read
    NoAnswer,         // no answer and nothing on this host to blame
    // Host verdicts.
    ReceiveBufferSmall,
    ReceiveBufferUnknown
};

struct Verdict
{
    VerdictKind kind = VerdictKind::NoAnswer;
    std::string interfaceName; // "" for a host verdict
    std::size_t devices = 0;
    std::string linkKind; // "tunnel/VPN", "veth"; a virtual link's detail ("dummy", may be "")
    std::string master;
    platform::FirewallFinding firewall;
    std::vector<platform::UdpPortHolder> holders;
    std::string failure;
    platform::ReceiveBufferCheck receiveBuffer;
    std::uint32_t requestsRefused = 0;
    ReceiveCounts datagrams; // what came in on the interface

    // Devices answered: the interface is fine.
    bool Good() const { return kind == VerdictKind::DevicesAnswered; }
};

// The verdict on interface `index` of `findings`.
Verdict DiagnoseInterface(const HostFindings& findings, std::size_t index, const SearchRun& search);

// Verdicts about the host as a whole (the receive buffer); none when all is well.
std::vector<Verdict> DiagnoseHost(const HostFindings& findings);

// The verdict in plain English: "12 devices answered", "tun0 is a VPN
// tunnel: devices are rarely behind one".
std::string VerdictWords(const Verdict& verdict);

// "the nftables rule in table inet filter drops UDP 16258 (chain input:
// udp dport 16258 drop)"; "" for a finding that blocks nothing.
std::string FirewallWords(const platform::FirewallFinding& finding);

// "process 4711 (other-tool)", "a program of user bob that this user may not
// inspect" (Linux), "a program the system does not name", joined by ", ".
std::string HolderWords(const std::vector<platform::UdpPortHolder>& holders);

} // namespace ostrell::diagnosis
