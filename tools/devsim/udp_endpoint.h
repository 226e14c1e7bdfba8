// The simulator's UDP socket. The simulator runs inside the Linux network lab
// only, so this stays a small POSIX wrapper of its own instead of reaching
// into the product's platform layer.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrell::devsim {

struct UdpAddress
{
    std::uint32_t address = 0; // host byte order
    std::uint16_t port = 0;

    std::string Text() const;
    friend bool operator==(const UdpAddress&, const UdpAddress&) = default;
};

inline constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFFu;

struct ReceivedDatagram
{
    std::vector<std::uint8_t> bytes;
    UdpAddress from;
    // When the kernel took it in, on the steady clock: a record of when it
    // came, however late the simulator got round to reading it.
    std::chrono::steady_clock::time_point arrived;
};

class UdpEndpoint
{
public:
    // Binds 0.0.0.0:port with broadcast sending allowed. nullopt and `error`
    // set when that fails.
    static std::optional<UdpEndpoint> Open(std::uint16_t port, std::string& error);

    UdpEndpoint(UdpEndpoint&& other) noexcept;
    UdpEndpoint& operator=(UdpEndpoint&& other) noexcept;
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;
    ~UdpEndpoint();

    // Waits up to `timeout` for one datagram (an empty one included).
    // nullopt when none came; `failed` is set when the socket broke.
    std::optional<ReceivedDatagram> Receive(std::chrono::milliseconds timeout, bool& failed);
    bool SendTo(std::span<const std::uint8_t> bytes, const UdpAddress& to);

private:
    explicit UdpEndpoint(int descriptor) : m_descriptor(descriptor) {}
    void Close();

    int m_descriptor = -1;
};

} // namespace ostrell::devsim
