#include "discovery/udp_manager.h"

#include "platform/ipv4_text.h"
#include "platform/network_interfaces.h"

#include <cstring>
#include <string>
#include <system_error>

namespace ostrell {

UDPManager::UDPManager() = default;

UDPManager::~UDPManager()
{
    StopRecvThread();
    sendSocket_.Close();
    recvSocket_.Close();
}

void UDPManager::SetLocalAddress(const char* text)
{
    if (text != nullptr && text[0] != '\0') {
        if (std::strncmp(text, localAddressText_, sizeof localAddressText_) != 0) {
            std::memset(localAddressText_, 0, sizeof localAddressText_);
            std::strncpy(localAddressText_, text, sizeof localAddressText_ - 1);
            localAddress_ = platform::ParseIpv4Text(text).value_or(platform::kInvalidIpv4);
        }
    } else {
        // The remembered text stays as it is.
        const std::string first = platform::FirstHostIpv4Address();
        localAddress_ = platform::ParseIpv4Text(first).value_or(platform::kInvalidIpv4);
    }
    destinationAddress_ = kBroadcast;
    destinationPort_ = kPort;
    localPort_ = kPort;
}

// Linux does not hand broadcasts to a socket bound to a unicast address, and
// devices may answer either way; so the receive socket takes the wildcard
// address restricted to the interface that holds the local address. It also
// carries the search request (with its source pinned to the local address):
// a second socket bound to local address:16258 would, as the more specific
// binding, take every unicast reply that arrives while it is open, and
// devices answer within milliseconds.
bool UDPManager::OpenRecvSocket()
{
    recvSocket_.Close();
    if (!recvSocket_.Open()) {
        return false;
    }
    const bool ready = recvSocket_.SetReuseAddress(true) &&
                       recvSocket_.BindToInterfaceOf(localAddress_, localPort_);
    if (!ready) {
        recvSocket_.Close();
        return false;
    }
    recvSocket_.SetReceiveBufferSize(recvBufferRequest_);
    recvSocket_.SetBroadcast(true);
    recvBufferSize_.store(recvSocket_.ReceiveBufferSize());
    recvSocketAddress_ = localAddress_;
    return true;
}

void UDPManager::CloseRecvSocket()
{
    recvSocket_.Close();
}

bool UDPManager::OpenSendSocket()
{
    sendSocket_.Close();
    if (!sendSocket_.Open()) {
        return false;
    }
    if (!sendSocket_.SetReuseAddress(true) || !sendSocket_.Bind(localAddress_, localPort_)) {
        sendSocket_.Close();
        return false;
    }
    sendSocket_.SetBroadcast(true);
    return true;
}

void UDPManager::CloseSendSocket()
{
    sendSocket_.Close();
}

bool UDPManager::SendDatagram(std::span<const std::uint8_t> bytes)
{
    if (recvSocket_.IsOpen() && recvSocketAddress_ == localAddress_) {
        return recvSocket_.SendFrom(bytes, localAddress_, destinationAddress_, destinationPort_);
    }
    if (!sendSocket_.IsOpen()) {
        return false;
    }
    return sendSocket_.SendTo(bytes, destinationAddress_, destinationPort_);
}

UDPManager::DatagramWait
UDPManager::WaitDatagrams(std::span<platform::UdpSocket::ReceiveSlot> slots, std::size_t& count,
                          std::uint32_t waitMs)
{
    count = 0;
    switch (recvSocket_.WaitReadable(waitMs)) {
    case platform::UdpSocket::WaitResult::TimedOut:
        return DatagramWait::TimedOut;
    case platform::UdpSocket::WaitResult::Failed:
        return DatagramWait::Ended;
    case platform::UdpSocket::WaitResult::Readable:
        break;
    }
    const std::optional<std::size_t> read = recvSocket_.ReceiveMany(slots);
    if (!read) {
        return DatagramWait::Ended;
    }
    count = *read;
    return DatagramWait::Received;
}

bool UDPManager::StartRecvThread()
{
    if (!recvSocket_.IsOpen()) {
        return false;
    }
    StopRecvThread();
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void UDPManager::StopRecvThread()
{
    running_.store(false);
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace ostrell
