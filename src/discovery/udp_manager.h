// UDPManager: the engine's UDP endpoint on one local interface address (or, for
// a search on every interface, on all of them): the receive socket of a
// search, the send socket of a command, the addresses and ports they use, and
// the receive thread that runs Run().
#pragma once

#include "discovery/protocol.h"
#include "platform/all_interfaces_socket.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ostrell {

class UDPManager
{
public:
    UDPManager(const UDPManager&) = delete;
    UDPManager& operator=(const UDPManager&) = delete;

    // The receive thread's body; nothing to do at this level.
    virtual void Run() {}

    // Sets the local address from a dotted text (null or empty: the host's
    // first IPv4 address), the destination to 255.255.255.255 and both ports
    // to 16258. The text is remembered; the same text again keeps the present
    // address. Caller holds SendStepLock().
    void SetLocalAddress(const char* text);

    // Opens the receive socket on the local address's interface, port 16258,
    // taking unicast and broadcast datagrams of that interface only. The
    // interface is found by its index, so an address with a label of its own
    // ("eth0:1") works like any other.
    bool OpenRecvSocket();
    // Opens the receive side of a search on every interface instead: port
    // 16258 of every member address, each datagram telling where it arrived.
    bool OpenAllInterfaces(std::span<const platform::AllInterfacesSocket::Member> members);
    // Closes whichever receive side is open.
    void CloseRecvSocket();
    // Opens the send socket bound to local address:16258 with broadcast on.
    bool OpenSendSocket();
    void CloseSendSocket();

    // One datagram to the destination from the local address, port 16258.
    // While a receive socket is open on the local address it carries the
    // datagram (see OpenRecvSocket in the .cpp); otherwise the send socket
    // must be open. True when the system took the datagram.
    bool SendDatagram(std::span<const std::uint8_t> bytes);
    // One datagram to the destination from `member`'s address, port 16258,
    // out of its interface, through the receive side of OpenAllInterfaces.
    bool SendDatagramFrom(const platform::AllInterfacesSocket::Member& member,
                          std::span<const std::uint8_t> bytes);

    // The last socket step that failed: its kind and the system's words.
    platform::UdpSocket::ErrorKind LastErrorKind() const { return m_lastErrorKind; }
    const std::string& LastErrorText() const { return m_lastErrorText; }

    // How the receive socket is restricted to its interface; tests force the
    // fallback of kernels that refuse a device binding. Caller holds
    // SendStepLock().
    void SetInterfaceBinding(platform::UdpSocket::InterfaceBinding binding)
    {
        m_interfaceBinding = binding;
    }

    enum class DatagramWait
    {
        Received,
        TimedOut,
        // Nothing could be read after all (a signal, a datagram the system
        // dropped); no reason to end the window.
        Dropped,
        // The socket failed.
        Ended
    };
    // Waits up to `waitMs` for datagrams on the receive socket, then reads
    // every one already queued, as many as there are slots. On Received,
    // `count` datagrams are in the first slots (each with its real size and
    // whether it came from another interface); the caller drops what is no
    // reply. Dropped: a read that found nothing after all. Ended: the wait or
    // the read failed.
    DatagramWait WaitDatagrams(std::span<platform::UdpSocket::ReceiveSlot> slots,
                               std::size_t& count, std::uint32_t waitMs);

    // Joins the previous receive thread and starts a new one running Run().
    bool StartRecvThread();

    bool IsRunning() const { return m_running.load(); }
    std::uint32_t LocalAddress() const { return m_localAddress; }
    // The receive buffer the system granted to the last receive socket.
    int RecvBufferSize() const { return m_recvBufferSize.load(); }
    // The receive buffer later receive sockets ask for; for benchmarks that
    // stand in for a process the system grants less. Between searches only.
    void SetRecvBufferRequest(int bytes) { m_recvBufferRequest = bytes; }
    static constexpr int kRecvBufferBytes = 4 * 1024 * 1024;

    // One lock over a whole send step (setting the address, opening, sending,
    // the pause, closing), shared by a search and the command senders.
    std::unique_lock<std::mutex> SendStepLock() { return std::unique_lock(m_sendStepMutex); }

protected:
    UDPManager();
    // Not virtual: the engine is never deleted through a UDPManager pointer.
    ~UDPManager();

    // Clears the running flag and waits for the receive thread to end.
    void StopRecvThread();

    static constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_recvBufferSize{0};
    // Room for a burst of thousands of replies arriving back to back.
    int m_recvBufferRequest = kRecvBufferBytes;
    platform::UdpSocket m_recvSocket;
    platform::AllInterfacesSocket m_allSocket;
    std::vector<platform::AllInterfacesSocket::Member> m_allMembers;
    platform::UdpSocket m_sendSocket;
    std::uint32_t m_destinationAddress = kBroadcast;
    std::uint32_t m_localAddress = 0x7F000001; // 127.0.0.1, never bound
    std::uint16_t m_destinationPort = kPort;
    std::uint16_t m_localPort = kPort;
    std::thread m_thread;
    // The address the receive socket was opened for, and its interface.
    std::uint32_t m_recvSocketAddress = 0;
    unsigned m_recvInterfaceIndex = 0;
    platform::UdpSocket::InterfaceBinding m_interfaceBinding =
        platform::UdpSocket::InterfaceBinding::DeviceWherePermitted;
    platform::UdpSocket::ErrorKind m_lastErrorKind = platform::UdpSocket::ErrorKind::None;
    std::string m_lastErrorText;

    // Keeps the failure of `socket`'s last call.
    void NoteFailureOf(const platform::UdpSocket& socket);
    std::mutex m_sendStepMutex;
    char m_localAddressText[128] = {};
};

} // namespace ostrell
