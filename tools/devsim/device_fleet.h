// The devices' side of the protocol without any socket: classifies a received
// datagram, decides which devices act on it and changes their state. The
// simulator's network loop feeds it datagrams and sends what it asks for.
#pragma once

#include "simulated_device.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::devsim {

using Clock = std::chrono::steady_clock;

enum class DatagramKind
{
    Empty,
    SearchRequest,
    SearchReply,
    SetNetwork,
    FactoryReset,
    Reboot,
    Unknown
};

std::string_view KindName(DatagramKind kind);

struct Verdict
{
    DatagramKind kind = DatagramKind::Unknown;
    bool accepted = false;
    // Why it was refused, or what was done.
    std::string reason;
    // Login texts of a command (the password is never kept here).
    std::string targetMac;
    std::string userName;
    // Devices that act: those that answer a search or carried out a command.
    std::vector<std::size_t> devices;
};

class DeviceFleet
{
public:
    DeviceFleet(std::vector<SimulatedDevice> devices, std::chrono::milliseconds rebootSilence);

    // Acts on one received datagram at time `now`.
    Verdict Handle(std::span<const std::uint8_t> datagram, Clock::time_point now);

    std::size_t size() const { return m_devices.size(); }
    const SimulatedDevice& device(std::size_t index) const { return m_devices.at(index); }
    // A rebooting device neither answers nor acts until its silence ends.
    bool IsSilent(std::size_t index, Clock::time_point now) const;

private:
    Verdict HandleCommand(DatagramKind kind, std::span<const std::uint8_t> datagram,
                          Clock::time_point now);

    std::vector<SimulatedDevice> m_devices;
    std::vector<Clock::time_point> m_silentUntil;
    std::chrono::milliseconds m_rebootSilence;
};

} // namespace ostrell::devsim
