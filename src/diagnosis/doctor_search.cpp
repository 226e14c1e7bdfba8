/*
 * Chooses the address the doctor searches from and afterwards spreads the search's results over
 * the host's interfaces. CountAnswers makes one entry per interface, in the order of the findings,
 * and AddCounters then fills in the traffic of those same entries.
 */
#include "diagnosis/doctor_search.h"

#include "platform/ipv4_text.h"

namespace ostrell::diagnosis {
namespace {

// Compares text exactly, so both sides must be written in the same form.
bool Holds(const platform::HostInterface& host, const std::string& address)
{
    for (const platform::HostInterface::Address& own : host.addresses) {
        if (own.address == address) {
            return true;
        }
    }
    return false;
}

} // namespace

bool Searchable(const platform::HostInterface& host)
{
    return host.up && host.running && !host.addresses.empty();
}

std::string DoctorSearchAddress(const HostFindings& findings, bool everyInterface)
{
    for (const InterfaceFindings& found : findings.interfaces) {
        // Searchable also guarantees an address, which makes front() valid below. When no
        // interface passes, the result is empty.
        if (Searchable(found.host)) {
            return everyInterface ? std::string(kAllInterfaces)
                                  : found.host.addresses.front().address;
        }
    }
    return {};
}

std::vector<InterfaceSearch> CountAnswers(const HostFindings& findings, const std::string& address,
                                          std::span<const ReplyArrival> arrivals,
                                          std::size_t devices)
{
    std::vector<InterfaceSearch> counts(findings.interfaces.size());
    const bool everywhere = address == kAllInterfaces;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const platform::HostInterface& host = findings.interfaces[i].host;
        // The engine searches every interface that is up with an address.
        counts[i].searched = everywhere ? host.up && !host.addresses.empty() : Holds(host, address);
        // In a search from one address all devices belong to the interface holding it, so the
        // arrivals are not needed.
        if (!everywhere && counts[i].searched) {
            counts[i].devices = devices;
        }
    }
    if (!everywhere) {
        return counts;
    }
    for (const ReplyArrival& arrival : arrivals) {
        const std::string local = platform::Ipv4Text(arrival.localAddress);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (Holds(findings.interfaces[i].host, local)) {
                ++counts[i].devices;
                break;
            }
        }
    }
    return counts;
}

void AddCounters(const HostFindings& findings, const SearchCounters& counters,
                 std::vector<InterfaceSearch>& counts)
{
    for (std::size_t i = 0; i < counts.size() && i < findings.interfaces.size(); ++i) {
        const platform::HostInterface& host = findings.interfaces[i].host;
        for (const RequestCounts& request : counters.requests) {
            if (Holds(host, platform::Ipv4Text(request.address))) {
                // Added up, since several entries may share an address: two with 3 sent each make
                // 6.
                counts[i].requestsSent += request.sent;
                counts[i].requestsRefused += request.refused;
            }
        }
        for (const ReceiveCounts& received : counters.interfaces) {
            // Index 0 matches nothing, so entries without an index are not mistaken for each
            // other.
            if (received.index != 0 && received.index == host.index) {
                counts[i].datagrams = received;
            }
        }
    }
}

} // namespace ostrell::diagnosis
