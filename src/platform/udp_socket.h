// An IPv4 UDP socket owned by one object: closed when the object goes. Only
// the options the discovery engine needs, each reporting success. One
// implementation per system (udp_socket_posix.cpp, udp_socket_win.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ostrell::platform {

class UdpSocket
{
public:
    UdpSocket() = default;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    ~UdpSocket();

    // Creates the socket, closing any previous one first.
    bool Open();
    bool IsOpen() const { return handle_ != kNoHandle; }
    void Close();

    bool SetReuseAddress(bool on);
    bool SetBroadcast(bool on);
    // Asks for a receive buffer of `bytes`, beyond the system's ordinary cap
    // where the process may; the buffer actually granted is ReceiveBufferSize().
    bool SetReceiveBufferSize(int bytes);
    int ReceiveBufferSize() const;

    // Binds to address:port (addresses in host byte order).
    bool Bind(std::uint32_t address, std::uint16_t port);

    // Binds so that the socket takes, on `port`, every IPv4 datagram that
    // reaches the interface holding `interfaceAddress`: unicast to any of its
    // addresses and broadcasts alike, and nothing from other interfaces.
    // (Linux does not hand broadcasts to a socket bound to a unicast address,
    // so there this is the wildcard address restricted to that one device;
    // Windows does, so there it is the address itself.)
    bool BindToInterfaceOf(std::uint32_t interfaceAddress, std::uint16_t port);

    // One datagram to destination:port. True when the system took it.
    bool SendTo(std::span<const std::uint8_t> bytes, std::uint32_t destination, std::uint16_t port);
    // The same with the source address pinned to `source`, for a socket
    // bound by BindToInterfaceOf(source, ...).
    bool SendFrom(std::span<const std::uint8_t> bytes, std::uint32_t source,
                  std::uint32_t destination, std::uint16_t port);

    enum class WaitResult
    {
        Readable,
        TimedOut,
        Failed
    };
    WaitResult WaitReadable(std::uint32_t milliseconds);

    struct Received
    {
        // The datagram's full size, even when it did not fit (Windows does not
        // tell it: there a datagram that did not fit reads as buffer size + 1).
        std::size_t size = 0;
        std::uint32_t sender = 0; // host byte order
        bool truncated = false;   // larger than the buffer: only its start was kept
    };
    // Reads one datagram; nullopt when the read fails.
    std::optional<Received> ReceiveFrom(std::span<std::uint8_t> buffer);

    // One datagram's room and, after ReceiveMany, what came into it.
    struct ReceiveSlot
    {
        std::span<std::uint8_t> buffer;
        Received received;
    };
    // Reads the datagrams already queued, without waiting, into the slots in
    // order, as many as there are slots: how many were read (0 when none was
    // queued), or nullopt when the read failed before any came. Linux reads a
    // whole batch in one system call (recvmmsg); elsewhere it reads one
    // datagram at a time.
    std::optional<std::size_t> ReceiveMany(std::span<ReceiveSlot> slots);

    // The system's text for the calling thread's last failed socket call.
    static std::string LastErrorText();

private:
    // A descriptor on POSIX systems, a SOCKET on Windows; both fit, and both
    // systems' "no socket" values read as -1 here.
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
};

} // namespace ostrell::platform
