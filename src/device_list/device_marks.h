// Marks on the devices of the list: facts the row's colour does not tell,
// each shown on the IP address cell with a text in the current language.
// A mark is a kind and the words its text is filled with; a new kind is one
// enum value, one text key (MarkTextKey) and its words for the command-line
// table (MarkWords). The address marks are worked
// out from the listed devices alone (AddressMarks).
#pragma once

#include "discovery/search.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// In the order their texts are shown.
enum class MarkKind
{
    // The device's IP address lies outside the network of the local address
    // it answered on. Arguments: that local address, its prefix length.
    WrongSubnet,
    // Other listed devices answered with the same IP address. Argument: their
    // MAC texts, joined by ", ".
    AddressConflict,
    // A change sent from the configuration dialog that the device's answers
    // do not show yet (ChangeConfirmation). No arguments.
    ChangeUnconfirmed,
    // The latest search heard the device's MAC in two different ways (see
    // FoundDevice::macConflict); commands to it are refused. No arguments.
    MacConflict,
    // The device's site is offline: its row shows what the agent last said.
    // Arguments: the site, the time its agent last came online.
    SiteOffline,
    // What the site's agent last said about a command to the device (see
    // site_answer.h). Arguments: the answer's token, its reason if any.
    SiteAnswer,
};

struct DeviceMark
{
    MarkKind kind = MarkKind::WrongSubnet;
    std::vector<std::string> arguments; // UTF-8, for %1, %2, ... of the text

    friend bool operator==(const DeviceMark&, const DeviceMark&) = default;
};

// A device's marks, ordered by kind, at most one of each.
using DeviceMarks = std::vector<DeviceMark>;

// The language-table key of each kind's text.
std::u16string_view MarkTextKey(MarkKind kind);

// The mark's text in the current language, UTF-8, its arguments put in as
// the window shows device texts (IsolatedDeviceText).
std::string MarkText(const DeviceMark& mark);

// All of a device's mark texts, one per line; empty without marks.
std::string MarksText(const DeviceMarks& marks);

// Puts `mark` in its place among `marks`, replacing one of the same kind.
void SetMark(DeviceMarks& marks, DeviceMark mark);
// Whether `marks` holds one of `kind`.
bool HasMark(const DeviceMarks& marks, MarkKind kind);
// Removes the mark of `kind`; false when there was none.
bool ClearMark(DeviceMarks& marks, MarkKind kind);

// What the address marks look at in one listed device.
struct MarkedDevice
{
    std::string_view ip;  // as shown
    std::string_view mac; // as shown
    ReplyArrival arrival;
    // Answered the latest search. Only such devices can conflict: a device
    // that stopped answering may well have moved off the address.
    bool answered = true;
};

// The WrongSubnet mark of one device, when it has one (see AddressMarks).
std::optional<DeviceMark> WrongSubnetMark(const MarkedDevice& device);

// The AddressConflict mark of the device with MAC text `mac` among the
// answered devices that hold its address, `sharingMacs` being their MAC
// texts in list order (its own among them): each other MAC text once, in
// that order; none when no other MAC text holds it.
std::optional<DeviceMark> AddressConflictMark(std::string_view mac,
                                              std::span<const std::string_view> sharingMacs);

// The WrongSubnet and AddressConflict marks of each device, in input order.
// A device without a known arrival (or prefix length) gets no WrongSubnet mark; one whose IP
// text is no address (or is 0.0.0.0) gets no AddressConflict mark. Devices
// with the same MAC text are one device and never conflict.
std::vector<DeviceMarks> AddressMarks(std::span<const MarkedDevice> devices);

// Whether `ip` (dotted text) lies in the network of `arrival` (its address
// and prefix length). False for a text that is no address.
bool InSubnetOf(std::string_view ip, const ReplyArrival& arrival);

} // namespace ostrell
