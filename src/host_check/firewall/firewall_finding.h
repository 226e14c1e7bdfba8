// The host firewall's view of one kind of datagram: a device's reply coming
// in on UDP 16258 through a given interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrell::platform {

enum class FirewallState
{
    Open,     // the rules let it in
    Blocked,  // a rule or a chain's policy drops or rejects every such datagram
    MayBlock, // a rule drops some of them (by source address, rate, ...) or
              // only some are let in before a drop
    Unknown   // the rules could not be read
};

// "open", "blocked", "may block", "unknown".
std::string_view FirewallStateWord(FirewallState state);

struct FirewallFinding
{
    FirewallState state = FirewallState::Unknown;
    std::string tool;  // "nftables", "iptables", "Windows Firewall"; "" when none could be read
    std::string table; // "inet filter", "filter"; on Windows the profile ("public")
    std::string chain; // "input", "INPUT"; "" on Windows
    // The rule that decides, as the tool prints it (Windows: its name); ""
    // when the chain's policy (Windows: the profile's default) decides.
    std::string rule;
    std::string action; // "drops", "rejects", "blocks"; "" for Open and Unknown
    // Why the rules could not be read (Unknown), in the tool's or system's words.
    std::string note;
};

// The datagram the rules are asked about.
struct InboundDatagram
{
    std::string interfaceName;
    std::uint16_t port = 0;    // destination, and the devices' source port too
    std::size_t udpLength = 0; // 8 + payload
};

} // namespace ostrell::platform
