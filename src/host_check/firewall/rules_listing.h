// The step between running the firewall's tools and reading their texts:
// what each tool printed (or why it printed nothing), read into one finding
// per interface. Apart from running the tools, so that tests feed listings.
#pragma once

#include "host_check/firewall/firewall_finding.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::platform {

// The most of a listing read; a longer one is read as cut.
inline constexpr std::size_t kRulesListingLimit = 16 * 1024 * 1024;

struct RulesListing
{
    std::string program;             // "nft list ruleset", "iptables-save"
    std::optional<std::string> text; // nullopt: the tool could not be run
    std::string why;                 // then: the reason, naming the program
    bool cut = false;                // the tool printed more than kRulesListingLimit
};

// One finding per name in `interfaceNames`, in the same order, for a UDP
// datagram of `udpLength` bytes from port `port` to `port`. A tool that
// could not be run is left out (on most systems only one of them is there);
// a listing that was cut, or is not shaped as its tool prints, makes that
// tool's finding Unknown, with the reason. No listing at all: Unknown with
// both reasons.
std::vector<FirewallFinding> FindingsFromListings(const RulesListing& nft,
                                                  const RulesListing& iptables,
                                                  const std::vector<std::string>& interfaceNames,
                                                  std::uint16_t port, std::size_t udpLength);

} // namespace ostrell::platform
