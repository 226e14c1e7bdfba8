// UDPManager: the engine's UDP endpoint on one local interface address: the
// receive socket of a search, the send socket of a command, the addresses and
// ports they use, and the receive thread that runs Run().
#pragma once

#include "discovery/protocol.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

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
    // taking unicast and broadcast datagrams of that interface only.
    bool OpenRecvSocket();
    void CloseRecvSocket();
    // Opens the send socket bound to local address:16258 with broadcast on.
    bool OpenSendSocket();
    void CloseSendSocket();

    // One datagram to the destination from the local address, port 16258.
    // While a receive socket is open on the local address it carries the
    // datagram (see OpenRecvSocket in the .cpp); otherwise the send socket
    // must be open. True when the system took the datagram.
    bool SendDatagram(std::span<const std::uint8_t> bytes);

    enum class DatagramWait
    {
        Received,
        TimedOut,
        Ended
    };
    // Waits up to `waitMs` for datagrams on the receive socket, then reads
    // every one already queued, as many as there are slots. On Received,
    // `count` datagrams are in the first slots (each with its real size).
    // Ended: the wait or the read failed.
    DatagramWait WaitDatagrams(std::span<platform::UdpSocket::ReceiveSlot> slots,
                               std::size_t& count, std::uint32_t waitMs);

    // Joins the previous receive thread and starts a new one running Run().
    bool StartRecvThread();

    bool IsRunning() const { return running_.load(); }
    std::uint32_t LocalAddress() const { return localAddress_; }
    // The receive buffer the system granted to the last receive socket.
    int RecvBufferSize() const { return recvBufferSize_.load(); }
    // The receive buffer later receive sockets ask for; for benchmarks that
    // stand in for a process the system grants less. Between searches only.
    void SetRecvBufferRequest(int bytes) { recvBufferRequest_ = bytes; }
    static constexpr int kRecvBufferBytes = 4 * 1024 * 1024;

    // One lock over a whole send step (setting the address, opening, sending,
    // the pause, closing), shared by a search and the command senders.
    std::unique_lock<std::mutex> SendStepLock() { return std::unique_lock(sendStepMutex_); }

protected:
    UDPManager();
    // Not virtual: the engine is never deleted through a UDPManager pointer.
    ~UDPManager();

    // Clears the running flag and waits for the receive thread to end.
    void StopRecvThread();

    static constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;
    // A datagram larger than this, like an empty one, ends a window.
    static constexpr std::size_t kLargestDatagram = 8192;

    std::atomic<bool> running_{false};
    std::atomic<int> recvBufferSize_{0};
    // Room for a burst of thousands of replies arriving back to back.
    int recvBufferRequest_ = kRecvBufferBytes;
    platform::UdpSocket recvSocket_;
    platform::UdpSocket sendSocket_;
    std::uint32_t destinationAddress_ = kBroadcast;
    std::uint32_t localAddress_ = 0x7F000001; // 127.0.0.1, never bound
    std::uint16_t destinationPort_ = kPort;
    std::uint16_t localPort_ = kPort;
    std::thread thread_;
    // The address the receive socket was opened for (its interface).
    std::uint32_t recvSocketAddress_ = 0;
    std::mutex sendStepMutex_;
    char localAddressText_[128] = {};
};

} // namespace ostrell
