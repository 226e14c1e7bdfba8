/*
 * Derives two things from a device's info: the settings block that a factory reset restores, and
 * the datagram that answers a search, correct or deliberately wrong.
 */
#include "simulated_device.h"

#include "discovery/byte_order.h"
#include "discovery/datagrams.h"
#include "discovery/factory_settings.h"

#include <algorithm>

namespace ostrell::devsim {

NetworkSettingsBlock StandardFactorySettings(const DeviceInfo& device)
{
    // Works on a copy, so the device keeps its current addresses.
    DeviceInfo factory = device;
    factory.SetDhcpByte(0);
    factory.SetIpAddress(kFactoryIp);
    factory.SetSubnetMask(kFactoryMask);
    factory.SetDefaultGateway(kFactoryGateway);
    factory.SetPrimaryDns(kFactoryPrimaryDns);
    factory.SetSecondaryDns(kFactorySecondaryDns);
    NetworkSettingsBlock block{};
    const auto settings = factory.NetworkSettings();
    std::copy(settings.begin(), settings.end(), block.begin());
    return block;
}

std::vector<std::uint8_t> BuildShapedReply(const SimulatedDevice& device)
{
    const auto reply = BuildSearchReply(device.info);
    std::vector<std::uint8_t> datagram(reply.begin(), reply.end());
    WriteLe32(datagram, 0, device.shape.magic);
    WriteLe32(datagram, 4, device.shape.command);
    // Comes after the two words are written, because a size below 8 would leave no room for them.
    datagram.resize(device.shape.size, 0);
    return datagram;
}

} // namespace ostrell::devsim
