// The search offered to the rest of the program: which interface to search
// on, how long and how many devices to keep, and what came back, by value.
#pragma once

#include "discovery/device_info.h"
#include "discovery/protocol.h"
#include "discovery/search_counters.h"
#include "discovery/search_targets.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// The most records one search keeps, in the window and in the command-line
// tool alike (about 12 MB of records). The engine's store never grows past
// the bound, so a flood of forged replies cannot grow memory without limit; a
// search that comes back with this many records may have missed some.
inline constexpr std::uint32_t kSearchRecordBound = 16384;

// The word that searches every interface at once, in the window's interface
// list and on the command line alike.
inline constexpr std::string_view kAllInterfaces = "all";

// Where a search asks: on one local IPv4 address (its interface takes the
// request and the replies), on the host's first IPv4 address, or on every
// IPv4 address of every interface that is up and not loopback at once.
struct InterfaceChoice
{
    enum class Kind
    {
        FirstAddress,
        Address,
        Every
    };
    Kind kind = Kind::FirstAddress;
    std::string address; // dotted text, for Kind::Address

    static InterfaceChoice FirstAddress() { return {}; }
    static InterfaceChoice Address(std::string dotted)
    {
        return {Kind::Address, std::move(dotted)};
    }
    static InterfaceChoice Every() { return {Kind::Every, {}}; }
    // The word of the window's list and of --interface: empty for the host's
    // first address, kAllInterfaces for every interface, else an address.
    static InterfaceChoice FromWord(std::string_view word);

    friend bool operator==(const InterfaceChoice&, const InterfaceChoice&) = default;
};

// Where a kept reply arrived: the local address it answered on and that
// address's prefix length (0 when unknown). Commands to the device go out
// from that address.
struct ReplyArrival
{
    std::uint32_t localAddress = 0; // host byte order; 0 when unknown
    int prefixLength = 0;

    bool Known() const { return localAddress != 0; }
    friend bool operator==(const ReplyArrival&, const ReplyArrival&) = default;
};

// One device a search kept: its first reply's record and where it came in.
struct FoundDevice
{
    DeviceInfo device;
    ReplyArrival arrival;
    // The search heard this MAC text answer in two ways: a reply that
    // differed from the kept one in any byte, or came in on another interface
    // (a second device, or a forged reply, posing as it). The engine sends no
    // command to such a MAC until a search hears it answer one way only.
    bool macConflict = false;
    // A directed search: the range whose address the device answered from
    // ("198.18.4.0/22"); "" for a broadcast search.
    std::string reachedThrough{};

    friend bool operator==(const FoundDevice&, const FoundDevice&) = default;
};

// Sees each kept reply as it arrives (the first of its MAC, in arrival order,
// while the bound has room), on the engine's receive thread: it must be quick
// and hand the device on to its own thread. A MAC conflict shows only in the
// result, since a second answer may come at any time in the window.
using KeptReplySink = std::function<void(const DeviceInfo& device, const ReplyArrival& arrival)>;

struct SearchRequest
{
    InterfaceChoice where;
    std::uint32_t windowMs = kSearchWindowMs;
    // The most devices kept; replies of further devices are passed over.
    std::uint32_t recordBound = kSearchRecordBound;
    // A requested stop ends the window within about 100 ms; the search then
    // answers with what it has kept so far.
    std::stop_token stop;
    KeptReplySink onKept; // may be empty
    // A directed search: the request goes by unicast, once, to every host
    // address of these ranges (routed as the system routes them, at most
    // kTargetRequestsPerSecond) instead of by broadcast, and the window runs
    // from the last request sent, however long the sweep took. Replies are taken on the chosen
    // interface(s) as ever; only devices that answer by unicast are heard
    // across a router.
    std::vector<TargetRange> targets{};
};

// How a search ended. Everything but Found and NoDevice means that the search
// never ran (nothing or not all of the request was sent, no window opened), so
// "no device" would be a false answer.
enum class SearchEnd
{
    Found,          // at least one device answered
    NoDevice,       // the window ran its time and no device answered
    Busy,           // another search was in progress
    NoSuchAddress,  // no interface of this host holds the local address
    NoAddressUp,    // every interface or the host's first address was asked for, and no
                    // interface is up with an IPv4 address
    PortInUse,      // another program holds port 16258 without sharing it
    SocketFailed,   // the system refused a step of setting up the socket
    ThreadFailed,   // the receive thread could not start
    RequestRefused, // the system refused to send the search request
};

struct SearchOutcome
{
    SearchEnd status = SearchEnd::NoDevice;
    // The system's words for a refused step; empty when there are none.
    std::string systemError{};

    bool Ran() const { return status == SearchEnd::Found || status == SearchEnd::NoDevice; }
};

struct SearchResult
{
    SearchOutcome outcome;
    // In arrival order, at most the request's bound (Found with none when the
    // bound is 0).
    std::vector<FoundDevice> devices{};
    // What the engine sent and what became of every datagram it read; empty
    // when the search never opened its window.
    SearchCounters counters{};

    // The MAC texts of the devices in conflict, in the order of the devices.
    std::vector<std::string> MacConflicts() const;
};

// Sends the search request twice, 20 ms apart, on the chosen interface and
// collects the replies of one window, keeping the first reply of every MAC
// text. Blocks for the window; a search that cannot start returns at once
// with the reason and no device.
SearchResult SearchDevices(const SearchRequest& request);

// Plain English words for the outcome ("port 16258 is in use by another
// program", the system's error text for a refused step).
std::string DescribeSearchOutcome(const SearchOutcome& outcome);

} // namespace ostrell
