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

} // namespace ostrell
