// The check of a plan against the devices a search listed, before anything
// is sent: every row gets one status, the changes it would make (old -> new),
// the reason when it cannot go out, and warnings that do not block.
#pragma once

#include "discovery/device_info.h"
#include "discovery/search.h"
#include "site_plan/plan_row.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// One device the search listed.
struct ListedDevice
{
    DeviceInfo info;
    // Where it answered; unknown when the search does not tell.
    ReplyArrival arrival;
    // Its answers disagreed (two different replies for one MAC): its record
    // cannot be trusted, so no command goes to it.
    bool macConflict = false;
};

enum class RowStatus
{
    Ready,     // changes to send
    Unchanged, // the device already has the row's settings: nothing to send
    NotFound,  // no listed device has the row's MAC
    Invalid,   // a value breaks the address rule (problem says which and why)
    Conflict,  // the row clashes with another row or a listed device (problem)
};
inline constexpr std::size_t kRowStatusCount = 5;

enum class ProblemKind
{
    // Invalid:
    NoMac,            // mac: the row names no device
    MacTooLong,       // mac: the most characters (bytes) a target MAC may have
    ControlCharacter, // the field holds a control character
    BadAddress,       // the text; not a valid IPv4 address by the address rule
    AddressTooLong,   // the text, the most characters the device's field takes
    BadDhcp,          // dhcp: the text; none of on/off, true/false, 1/0
    DeviceAddressBad, // the device's own text of a field the row leaves empty
    MacAmbiguous,     // mac: the devices' MACs that match when letter case is ignored
    IpUnspecified,    // ip: the address and mask the device would have; 0.0.0.0
    IpLoopback,       // ip: the same; 127.0.0.0/8 (addressing/host_address.h)
    IpMulticast,      // ip: the same; 224.0.0.0/4
    IpBroadcast,      // ip: the same; the broadcast address of its subnet
    IpNetworkAddress, // ip: the same; the subnet's own address
                      // Conflict:
    MacTwice,         // mac: the other rows' lines naming the same device (see below)
    IpTwice,          // ip: the other rows' lines giving the same address (see below)
    IpHeld,           // ip: the MACs of the listed devices holding it that the plan does not move
    MacConflict,      // mac: the device's answers disagree
};

// A MacTwice or IpTwice problem names at most this many other lines; its
// second argument, when there is one, counts the other lines not named.
inline constexpr std::size_t kNamedOtherLines = 3;

struct RowProblem
{
    ProblemKind kind = ProblemKind::NoMac;
    PlanField field = PlanField::Mac;
    std::vector<std::string> arguments; // UTF-8

    friend bool operator==(const RowProblem&, const RowProblem&) = default;
};

enum class WarningKind
{
    // The new gateway lies outside the new subnet. Arguments: gateway, IP, mask.
    GatewayOutsideSubnet,
    // The new address lies outside the subnet of the local address the device
    // answered on: after the change it drops off that interface's list.
    // Arguments: the local address, its prefix length.
    LeavesInterfaceSubnet,
    // The device keeps DHCP on, so the addresses the row gives are not used.
    DhcpKeepsAddresses,
    // The new mask's one bits do not all come first (255.0.255.0). Arguments:
    // the mask.
    MaskNotContiguous,
};

struct RowWarning
{
    WarningKind kind = WarningKind::GatewayOutsideSubnet;
    std::vector<std::string> arguments; // UTF-8

    friend bool operator==(const RowWarning&, const RowWarning&) = default;
};

// One field that a ready row changes, as the list shows it (UTF-8); DHCP as
// "on" / "off".
struct FieldChange
{
    PlanField field = PlanField::Ip;
    std::string before;
    std::string after;

    friend bool operator==(const FieldChange&, const FieldChange&) = default;
};

struct RowCheck
{
    RowStatus status = RowStatus::NotFound;
    // The listed device the row names.
    std::optional<std::size_t> device;
    std::vector<FieldChange> changes;  // ready rows
    std::optional<RowProblem> problem; // invalid and conflict rows
    std::vector<RowWarning> warnings;
    // Ready rows: the device's record with the row's settings written the
    // way the configuration dialog writes them; its settings block goes out.
    DeviceInfo target;
};

struct PlanCheck
{
    std::vector<RowCheck> rows; // one per plan row, in plan order

    std::size_t Count(RowStatus status) const;
    // Some row is invalid or in conflict: nothing may be sent unless those
    // rows are skipped explicitly.
    bool Blocked() const;
};

// "on"/"true"/"1" and "off"/"false"/"0" in any letter case; nullopt otherwise.
std::optional<bool> ParseDhcpWord(std::string_view text);

// Rows find their device by the MAC text exactly as listed or, when none has
// it, by the one device whose MAC text matches without regard to letter case.
PlanCheck CheckPlan(std::span<const PlanRow> rows, std::span<const ListedDevice> devices);

} // namespace ostrell
