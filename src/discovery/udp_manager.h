// UDPManager: the engine's UDP endpoint. It holds the local address that
// searches and commands go out from (set from the interface choice and
// remembered between them), the receive side of an open search window and
// the short-lived send socket of a command. Every destination is
// 255.255.255.255:16258 and every local port 16258.
#pragma once

#include "discovery/receive_side.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

class UDPManager
{
public:
    UDPManager() = default;
    UDPManager(const UDPManager&) = delete;
    UDPManager& operator=(const UDPManager&) = delete;

    // Sets the local address from a dotted text, remembering the text: the
    // same text again keeps the present address. An empty text takes the
    // host's first IPv4 address and leaves the remembered text as it is.
    void SetLocalAddress(std::string_view text);
    // The remembered text, so that a command goes out where the last search
    // on one address did; empty before any.
    const std::string& LocalAddressText() const { return m_localAddressText; }
    void ForgetLocalAddressText() { m_localAddressText.clear(); }
    std::uint32_t LocalAddress() const { return m_localAddress; }

    // Opens the receive side on the local address's interface (found by its
    // index, so an address with a label of its own, "eth0:1", works like any
    // other), or on every member at once.
    bool OpenRecvSocket();
    bool OpenAllInterfaces(std::span<const SideMember> members);
    // The open receive side, or null.
    ReceiveSide* RecvSide() { return m_recvSide.get(); }
    void CloseRecvSocket() { m_recvSide.reset(); }

    enum class SendResult
    {
        Sent,
        SocketFailed,
        Refused
    };
    // The send step of a command: one datagram from port 16258 of `source`,
    // then the 20 ms pause. It goes through the open receive side when that
    // holds the address, else through a send socket of its own, closed after
    // the pause.
    SendResult SendStep(std::uint32_t source, std::span<const std::uint8_t> bytes);

    // The last step that failed: its kind and the system's words.
    platform::UdpSocket::ErrorKind LastErrorKind() const { return m_lastErrorKind; }
    const std::string& LastErrorText() const { return m_lastErrorText; }
    void NoteFailure(platform::UdpSocket::ErrorKind kind, std::string text);

    // How a receive socket on one interface is restricted to it; tests force
    // the fallback of kernels that refuse a device binding.
    void SetInterfaceBinding(platform::UdpSocket::InterfaceBinding binding)
    {
        m_interfaceBinding = binding;
    }
    // The receive buffer the system granted to the last receive side.
    int RecvBufferSize() const { return m_recvBufferSize.load(); }
    // The receive buffer later receive sides ask for; for benchmarks that
    // stand in for a process the system grants less.
    void SetRecvBufferRequest(int bytes) { m_recvBufferRequest = bytes; }
    // The system charges each datagram what it occupies in memory, not its
    // payload: about 2.3 KiB for a 736-byte reply on Linux. A search's two
    // requests bring two answers from every device, so 5,000 devices queue
    // up to 10,000 datagrams (about 23 MiB) while the receive thread is held
    // up; Linux doubles the request for its bookkeeping, and 16 MiB keeps
    // them all. Memory is taken only while datagrams wait.
    static constexpr int kRecvBufferBytes = 16 * 1024 * 1024;

    // One lock over a whole send step (setting the address, opening, sending,
    // the pause, closing), shared by a search and the command senders. Every
    // call above but RecvBufferSize is made under it.
    std::unique_lock<std::mutex> SendStepLock() { return std::unique_lock(m_sendStepMutex); }

private:
    bool TakeSide(OpenedSide opened);

    std::mutex m_sendStepMutex;
    // 127.0.0.1 until an operation sets it; never bound.
    std::uint32_t m_localAddress = 0x7F000001;
    std::string m_localAddressText;
    std::unique_ptr<ReceiveSide> m_recvSide;
    platform::UdpSocket::InterfaceBinding m_interfaceBinding =
        platform::UdpSocket::InterfaceBinding::DeviceWherePermitted;
    int m_recvBufferRequest = kRecvBufferBytes;
    std::atomic<int> m_recvBufferSize{0};
    platform::UdpSocket::ErrorKind m_lastErrorKind = platform::UdpSocket::ErrorKind::None;
    std::string m_lastErrorText;
};

} // namespace ostrell
