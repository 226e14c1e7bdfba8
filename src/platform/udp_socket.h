// An IPv4 UDP socket owned by one object: closed when the object goes. Only
// the options the discovery engine needs, each reporting success (a failure's
// kind and the system's text through LastErrorKind() and LastErrorText()).
// One implementation per system (udp_socket_posix.cpp, udp_socket_win.cpp).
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
    bool IsOpen() const { return m_handle != kNoHandle; }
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

    // Binds so that the socket takes, on `port`, every IPv4 datagram that
    // reaches interface `index`, which holds `interfaceAddress`: unicast to
    // any of its addresses and broadcasts alike, and nothing from other
    // interfaces. Linux does not hand broadcasts to a socket bound to a
    // unicast address, so there this is 0.0.0.0 restricted by the kernel
    // (SO_BINDTOIFINDEX, else SO_BINDTODEVICE) where it permits; where it
    // refuses (before Linux 5.7 both need CAP_NET_RAW), ReceiveFrom marks
    // datagrams from other interfaces instead, by the interface index
    // IP_PKTINFO reports. Windows does hand them over, so there it is the
    // address itself.
    bool BindToInterface(std::uint32_t interfaceAddress, unsigned index, std::uint16_t port,
                         InterfaceBinding binding = InterfaceBinding::DeviceWherePermitted);
    // Binds to 0.0.0.0:port on no interface in particular, telling each
    // datagram's arrival (Received::arrivalIndex and arrivalAddress). Linux
    // only: there one such socket takes every interface's broadcasts.
    bool BindAnyInterface(std::uint16_t port);

    // True when BindToInterface fell back to the socket's own filter.
    bool FiltersByInterface() const { return m_filterIndex != 0; }

    // One datagram to destination:port. True when the system took it.
    bool SendTo(std::span<const std::uint8_t> bytes, std::uint32_t destination, std::uint16_t port);
    // The same with the source address pinned to `source` and, when
    // `interfaceIndex` is not 0, the outgoing interface too, for a socket
    // bound by BindToInterface(source, interfaceIndex, ...).
    bool SendFrom(std::span<const std::uint8_t> bytes, std::uint32_t source,
                  std::uint32_t destination, std::uint16_t port, unsigned interfaceIndex = 0);

    enum class WaitResult
    {
        Readable,
        TimedOut,
        Failed
    };
    WaitResult WaitReadable(std::uint32_t milliseconds);
    // Waits until any of the open `sockets` has a datagram.
    static WaitResult WaitAnyReadable(std::span<UdpSocket* const> sockets,
                                      std::uint32_t milliseconds);

    struct Received
    {
        // The datagram's full size, even when it did not fit (Windows does not
        // tell it: there a datagram that did not fit reads as buffer size + 1).
        std::size_t size = 0;
        std::uint32_t sender = 0; // host byte order
        bool truncated = false;   // larger than the buffer: only its start was kept
        // Arrived on another interface than the one BindToInterface chose
        // (only possible while FiltersByInterface()), or on none of an
        // AllInterfacesSocket's interfaces.
        bool otherInterface = false;
        // Where it arrived, where the system tells (IP_PKTINFO on Linux;
        // the bound address on Windows): the interface's index and the
        // local address the datagram counts as sent to (for a broadcast,
        // the address the system would answer from). 0 when not known.
        unsigned arrivalIndex = 0;
        std::uint32_t arrivalAddress = 0; // host byte order
    };
    // Reads one datagram without blocking; nullopt when the read fails.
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

    enum class ErrorKind
    {
        None,
        AddressInUse, // another socket holds the address and port without sharing
        NoInterface,  // no interface has the address or index
        Interrupted,  // a signal, or nothing to read after all: worth another try
        Other
    };
    // The last failed call of this socket: its kind and the system's text.
    ErrorKind LastErrorKind() const { return m_lastErrorKind; }
    const std::string& LastErrorText() const { return m_lastErrorText; }

private:
    // Records the calling thread's last system error for this socket; false.
    bool Fail();

    // A descriptor on POSIX systems, a SOCKET on Windows; both fit, and both
    // systems' "no socket" values read as -1 here.
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t m_handle = kNoHandle;
    unsigned m_filterIndex = 0;
    ErrorKind m_lastErrorKind = ErrorKind::None;
    std::string m_lastErrorText;
};

} // namespace ostrell::platform
