// The one search of a diagnosis: where it goes out, and which interface
// each answer came in on. Every interface is searched at once (one window
// for all), so five interfaces take as long as one.
#pragma once

#include "diagnosis/host_findings.h"
#include "diagnosis/verdict.h"
#include "discovery/search.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ostrell::diagnosis {

// Whether an interface can be searched at all: up, with a link and an IPv4 address.
bool Searchable(const platform::HostInterface& host);

// kAllInterfaces when `everyInterface`, else the first IPv4 address of the
// one interface in `findings`; "" when no interface looked at is searchable.
std::string DoctorSearchAddress(const HostFindings& findings, bool everyInterface);

// Per interface of `findings`: whether a search on `address` went out on it
// and how many of the `devices` answers came in on it, told by their
// arrivals (the local address each answered on). A search on one address
// counts every answer for its interface.
std::vector<InterfaceSearch> CountAnswers(const HostFindings& findings, const std::string& address,
                                          std::span<const ReplyArrival> arrivals,
                                          std::size_t devices);

// Adds the engine's counters to `counts` (one per interface of `findings`):
// the requests from each interface's addresses, and the datagrams that came
// in on it, told by its index.
void AddCounters(const HostFindings& findings, const SearchCounters& counters,
                 std::vector<InterfaceSearch>& counts);

} // namespace ostrell::diagnosis
