// The search operation offered to the rest of the program.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

// The most records one search keeps, in the window and in the command-line
// tool alike (about 12 MB of records). The engine's store never grows past the
// caller's buffer, so a flood of forged replies cannot grow memory without
// limit; a search that comes back with this many records may have missed some.
inline constexpr std::uint32_t kSearchRecordBound = 16384;

// The local-address word that searches every interface at once: the request
// goes out on every IPv4 address of every interface that is up and not
// loopback, and replies are taken from all of them in one window.
inline constexpr std::string_view kAllInterfaces = "all";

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

// Broadcasts the search request on the interface with the dotted address
// `localAddress` (null or empty: the host's first IPv4 address; kAllInterfaces:
// every interface) and collects
// replies for 3000 ms. `buffer` receives 724-byte DeviceInfo records back to
// back; `*length` is its capacity in bytes on entry and, on a true result, the
// bytes written. True when at least one device answered; false (length left
// as it was) when none did, an argument was null, another search is in
// progress or the receive side could not start. Blocks for the window, or
// until `stop` is requested: then the window ends within about 100 ms and
// the search answers with what it has collected so far.
bool SearchDevices(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress,
                   std::stop_token stop = {});

// The same with a receive window of `windowMs`, for tools and tests.
bool SearchDevicesWithWindow(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress,
                             std::uint32_t windowMs, std::stop_token stop = {});

// How a search ended. Everything but Found and NoDevice means that the search
// never ran (nothing or not all of the request was sent, no window opened), so
// "no device" would be a false answer.
enum class SearchEnd
{
    Found,          // at least one device answered
    NoDevice,       // the window ran its time and no device answered
    BadArgument,    // no buffer or no length was given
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
    std::string systemError;
    // MAC texts that answered this search in two ways: a reply for a kept MAC
    // that differed from the kept one in any byte of its record, or came in on
    // another interface (a second device, or a forged reply, posing as it).
    // The first reply stays in the result; these are in the order of their
    // kept replies. The engine sends no command to such a MAC until a search
    // hears it answer one way only.
    std::vector<std::string> macConflicts{};

    bool Ran() const { return status == SearchEnd::Found || status == SearchEnd::NoDevice; }
};

// Plain English words for the outcome ("port 16258 is in use by another
// program", the system's error text for a refused step).
std::string DescribeSearchOutcome(const SearchOutcome& outcome);

// SearchDevicesWithWindow that says why it found nothing and, when
// `arrivals` is given, where each record written arrived (in the same order).
SearchOutcome SearchDevicesReporting(std::uint8_t* buffer, std::uint32_t* length,
                                     const char* localAddress, std::uint32_t windowMs,
                                     std::stop_token stop = {},
                                     std::vector<ReplyArrival>* arrivals = nullptr);

} // namespace ostrell
