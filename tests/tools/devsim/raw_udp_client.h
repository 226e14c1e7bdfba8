// A bare UDP client for the simulator's tests, independent of the product's
// discovery engine: bound to port 16258 on one lab interface, it broadcasts
// and collects whatever arrives, with each datagram's destination address
// (to tell a unicast reply from a broadcast one).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell {

struct ClientDatagram
{
    std::vector<std::uint8_t> bytes;
    std::string source;      // dotted address of the sender
    std::string destination; // the address the datagram was sent to
    std::chrono::steady_clock::time_point arrival;
};

class RawUdpClient
{
public:
    // Binds 0.0.0.0:16258 on `interfaceName`; Valid() tells whether it worked.
    explicit RawUdpClient(const std::string& interfaceName);
    ~RawUdpClient();
    RawUdpClient(const RawUdpClient&) = delete;
    RawUdpClient& operator=(const RawUdpClient&) = delete;

    bool Valid() const { return m_descriptor >= 0; }
    bool Broadcast(std::span<const std::uint8_t> datagram);
    // Everything that arrives within `window`.
    std::vector<ClientDatagram> Collect(std::chrono::milliseconds window);

private:
    int m_descriptor = -1;
};

} // namespace ostrell
