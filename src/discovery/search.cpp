#include "discovery/search.h"

#include "discovery/protocol.h"
#include "discovery/socket_discover.h"

namespace ostrell {

bool SearchDevices(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress,
                   std::stop_token stop)
{
    return Engine().Search(buffer, length, localAddress, kSearchWindowMs, std::move(stop));
}

bool SearchDevicesWithWindow(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress,
                             std::uint32_t windowMs, std::stop_token stop)
{
    return Engine().Search(buffer, length, localAddress, windowMs, std::move(stop));
}

SearchOutcome SearchDevicesReporting(std::uint8_t* buffer, std::uint32_t* length,
                                     const char* localAddress, std::uint32_t windowMs,
                                     std::stop_token stop, std::vector<ReplyArrival>* arrivals)
{
    return Engine().SearchReporting(buffer, length, localAddress, windowMs, std::move(stop),
                                    arrivals);
}

std::string DescribeSearchOutcome(const SearchOutcome& outcome)
{
    const auto withError = [&outcome](std::string text) {
        if (!outcome.systemError.empty()) {
            text += ": " + outcome.systemError;
        }
        return text;
    };
    switch (outcome.status) {
    case SearchEnd::Found:
        return "devices answered";
    case SearchEnd::NoDevice:
        return "no device answered";
    case SearchEnd::BadArgument:
        return "no result buffer was given";
    case SearchEnd::Busy:
        return "another search is still running";
    case SearchEnd::NoSuchAddress:
        return "no network interface of this host has the chosen address";
    case SearchEnd::NoAddressUp:
        return "no network interface of this host is up with an IPv4 address";
    case SearchEnd::PortInUse:
        return "port " + std::to_string(kPort) + " is in use by another program";
    case SearchEnd::SocketFailed:
        return withError("the search socket could not be set up");
    case SearchEnd::ThreadFailed:
        return withError("the receive thread could not start");
    case SearchEnd::RequestRefused:
        return withError("the search request could not be sent");
    }
    return "unknown failure";
}

} // namespace ostrell
