// An IPv4 UDP socket owned by one object: closed when the object goes. Only
// the options the discovery engine needs, each reporting success (and the
// system's error number of a failure through LastError()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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
    bool IsOpen() const { return descriptor_ >= 0; }
    void Close();

    bool SetReuseAddress(bool on);
    bool SetBroadcast(bool on);
    // Asks for a receive buffer of `bytes`, beyond the system's ordinary cap
    // where the process may; the buffer actually granted is ReceiveBufferSize().
    bool SetReceiveBufferSize(int bytes);
    int ReceiveBufferSize() const;

    // Binds to address:port (addresses in host byte order).
    bool Bind(std::uint32_t address, std::uint16_t port);

    // How BindToInterface restricts the socket to its interface.
    enum class InterfaceBinding
    {
        // The kernel binds the socket to the device where it lets this
        // process; otherwise the socket filters by itself (below).
        DeviceWherePermitted,
        // Always the socket's own filter: the path of kernels that refuse a
        // device binding to unprivileged processes, forced by tests.
        FilterOnly
    };

    // Binds to 0.0.0.0:port so that the socket takes every IPv4 datagram
    // that reaches interface `index` (unicast to any of its addresses and
    // broadcasts alike) and nothing from other interfaces. The kernel does
    // the restriction (SO_BINDTOIFINDEX, else SO_BINDTODEVICE) where it
    // permits; where it refuses (before Linux 5.7 both need CAP_NET_RAW),
    // ReceiveFrom marks datagrams from other interfaces instead, by the
    // interface index IP_PKTINFO reports.
    bool BindToInterface(unsigned index, std::uint16_t port,
                         InterfaceBinding binding = InterfaceBinding::DeviceWherePermitted);
    // True when BindToInterface fell back to the socket's own filter.
    bool FiltersByInterface() const { return filterIndex_ != 0; }

    // One datagram to destination:port. True when the system took it.
    bool SendTo(std::span<const std::uint8_t> bytes, std::uint32_t destination, std::uint16_t port);
    // The same with the source address pinned to `source` and, when
    // `interfaceIndex` is not 0, the outgoing interface too, for a socket
    // bound to the wildcard address.
    bool SendFrom(std::span<const std::uint8_t> bytes, std::uint32_t source,
                  std::uint32_t destination, std::uint16_t port, unsigned interfaceIndex = 0);

    enum class WaitResult
    {
        Readable,
        TimedOut,
        Failed
    };
    WaitResult WaitReadable(std::uint32_t milliseconds);

    struct Received
    {
        std::size_t size = 0;     // the datagram's full size, even when it did not fit
        std::uint32_t sender = 0; // host byte order
        bool truncated = false;   // larger than the buffer: only its start was kept
        // Arrived on another interface than the one BindToInterface chose
        // (only possible while FiltersByInterface()).
        bool otherInterface = false;
    };
    // Reads one datagram; nullopt when the read fails.
    std::optional<Received> ReceiveFrom(std::span<std::uint8_t> buffer);

    // The system's error number of the last call that failed; stays until
    // another call fails.
    int LastError() const { return lastError_; }

private:
    bool Fail();

    int descriptor_ = -1;
    unsigned filterIndex_ = 0;
    int lastError_ = 0;
};

} // namespace ostrell::platform
