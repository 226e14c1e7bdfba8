// The search operation offered to the rest of the program.
#pragma once

#include <cstdint>
#include <stop_token>

namespace ostrell {

// The most records one search keeps, in the window and in the command-line
// tool alike (about 12 MB of records). The engine's store never grows past the
// caller's buffer, so a flood of forged replies cannot grow memory without
// limit; a search that comes back with this many records may have missed some.
inline constexpr std::uint32_t kSearchRecordBound = 16384;

// Broadcasts the search request on the interface with the dotted address
// `localAddress` (null or empty: the host's first IPv4 address) and collects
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

} // namespace ostrell
