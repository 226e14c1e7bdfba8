// One simulated device: what it says about itself, what it accepts, and how
// it answers a search (timing and, for hostile tests, a deliberately wrong
// reply shape).
#pragma once

#include "discovery/default_credentials.h"
#include "discovery/device_info.h"
#include "discovery/protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrell::devsim {

enum class ReplyMode
{
    Unicast,
    Broadcast
};

// How the reply datagram is framed. The defaults make a correct reply; tests
// change them to produce replies a receiver must drop.
struct ReplyShape
{
    std::size_t size = kSearchReplySize;
    std::uint32_t magic = kMagic;
    std::uint32_t command = kCmdSearchReply;

    friend bool operator==(const ReplyShape&, const ReplyShape&) = default;
};

using NetworkSettingsBlock = std::array<std::uint8_t, kNetworkSettingsSize>;

struct SimulatedDevice
{
    DeviceInfo info;
    // What a factory reset restores.
    NetworkSettingsBlock factorySettings{};
    std::string userName = kDefaultUserName;
    std::string password = kDefaultPassword;
    ReplyMode replyMode = ReplyMode::Unicast;
    std::uint32_t delayMs = 0;
    std::uint32_t jitterMs = 0;
    ReplyShape shape;
    // Takes commands with the right login and changes nothing: a device
    // whose change "returned no error but nothing changed".
    bool ignoresCommands = false;
};

// The address values a device returns to on factory reset: DHCP off and the
// addresses that the configuration dialog shows after a reset. MAC area, ports
// and reserved bytes keep the device's own values.
NetworkSettingsBlock StandardFactorySettings(const DeviceInfo& device);

// The reply datagram of `device` in its shape: a correct 736-byte reply, or
// one cut short, padded with zeros, or carrying another magic or command word.
std::vector<std::uint8_t> BuildShapedReply(const SimulatedDevice& device);

} // namespace ostrell::devsim
