// What a diagnosis finds out about the host before it searches: the
// interfaces with their kind and firewall view, whether the search port can
// be bound and who else holds it, and the receive buffer a burst of replies
// gets.
#pragma once

#include "discovery/protocol.h"
#include "discovery/udp_manager.h"
#include "host_check/firewall/firewall_finding.h"
#include "host_check/host_interfaces.h"
#include "host_check/port_checks.h"
#include "host_check/udp_port_holders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::diagnosis {

// A site of this many devices answering one search at once is the burst the
// receive buffer must hold. Every device answers both of a search's requests.
inline constexpr int kBurstDevices = 5000;
inline constexpr int kRepliesPerDevice = 2;
inline constexpr int kBurstReplies = kBurstDevices * kRepliesPerDevice;
// What the system counts against the receive buffer for one waiting reply.
// Linux charges a datagram's whole allocation, not its 736 bytes: 8 MiB
// granted held 3,640 replies with nobody reading (engine_burst_bench), about
// 2.3 KiB each. Windows counts the payload.
#ifdef _WIN32
inline constexpr int kReplyBufferCharge = static_cast<int>(kSearchReplySize);
#else
inline constexpr int kReplyBufferCharge = 2304;
#endif
inline constexpr int kBurstBufferCharge = kBurstReplies * kReplyBufferCharge;
// The doctor asks for what the engine asks for.
inline constexpr int kEngineReceiveBufferRequest = UDPManager::kRecvBufferBytes;
// A reply's UDP length: the header and the reply.
inline constexpr std::size_t kReplyUdpLength = 8 + kSearchReplySize;

struct InterfaceFindings
{
    platform::HostInterface host;
    platform::FirewallFinding firewall; // for a reply coming in on this interface
};

struct HostFindings
{
    std::vector<InterfaceFindings> interfaces;
    platform::PortBindCheck portBind;
    // Every socket on the search port, of any program (none of this one's:
    // the checks run before the search).
    std::vector<platform::UdpPortHolder> portHolders;
    platform::ReceiveBufferCheck receiveBuffer;
};

// The interfaces a diagnosis looks at: all of them for "all" (or an empty
// word), else the one named by its name or one of its IPv4 addresses;
// nullopt when none is.
std::optional<std::vector<platform::HostInterface>>
SelectInterfaces(std::vector<platform::HostInterface> interfaces, std::string_view word);

// Runs every check on the host for `interfaces`. Needs no privilege: what
// this user may not read is reported as unknown.
HostFindings GatherHostFindings(std::vector<platform::HostInterface> interfaces);

// True when the receive buffer granted holds the replies of a burst of
// kBurstDevices devices, as the system charges them.
bool ReceiveBufferHoldsBurst(const platform::ReceiveBufferCheck& check);

} // namespace ostrell::diagnosis
