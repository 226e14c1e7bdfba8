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

} // namespace ostrell
