#include "discovery/search.h"

#include "discovery/protocol.h"
#include "discovery/socket_discover.h"

namespace ostrell {

bool SearchDevices(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress)
{
    return Engine().Search(buffer, length, localAddress, kSearchWindowMs);
}

bool SearchDevicesWithWindow(std::uint8_t* buffer, std::uint32_t* length, const char* localAddress,
                             std::uint32_t windowMs)
{
    return Engine().Search(buffer, length, localAddress, windowMs);
}

SearchOutcome SearchDevicesReporting(std::uint8_t* buffer, std::uint32_t* length,
                                     const char* localAddress, std::uint32_t windowMs)
{
    return Engine().SearchReporting(buffer, length, localAddress, windowMs);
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
    case SearchStatus::Found:
        return "devices answered";
    case SearchStatus::NoDevice:
        return "no device answered";
    case SearchStatus::BadArgument:
        return "no result buffer was given";
    case SearchStatus::Busy:
        return "another search is still running";
    case SearchStatus::NoSuchAddress:
        return "no network interface of this host has the chosen address";
    case SearchStatus::PortInUse:
        return "port " + std::to_string(kPort) + " is in use by another program";
    case SearchStatus::SocketFailed:
        return withError("the search socket could not be set up");
    case SearchStatus::ThreadFailed:
        return withError("the receive thread could not start");
    case SearchStatus::RequestRefused:
        return withError("the search request could not be sent");
    }
    return "unknown failure";
}

} // namespace ostrell
