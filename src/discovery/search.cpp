/*
 * Turns the user's interface word into a choice, hands a search to the engine, and reads its
 * result back as a conflict list and an outcome sentence. The searching itself happens in the
 * engine; the rest is conversion without state.
 */
#include "discovery/search.h"

#include "discovery/socket_discover.h"

namespace ostrell {

InterfaceChoice InterfaceChoice::FromWord(std::string_view word)
{
    if (word.empty()) {
        return FirstAddress();
    }
    if (word == kAllInterfaces) {
        return Every();
    }
    // The text is not checked here, so a mistyped address still becomes an Address choice. The
    // match with kAllInterfaces is exact, so "ALL" would also end up here.
    return Address(std::string(word));
}

std::vector<std::string> SearchResult::MacConflicts() const
{
    std::vector<std::string> macs;
    for (const FoundDevice& found : devices) {
        if (found.macConflict) {
            macs.push_back(found.device.MacAddress());
        }
    }
    return macs;
}

SearchResult SearchDevices(const SearchRequest& request)
{
    return Engine().Search(request);
}

std::string DescribeSearchOutcome(const SearchOutcome& outcome)
{
    // Appends the system's words after a colon only when there are some, so a refusal without a
    // text does not end in a dangling ": ".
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
    // Reached only by a value outside the enumeration. The switch has no default, which lets
    // compilers warn when a new status lacks its sentence.
    return "unknown failure";
}

} // namespace ostrell
