// How many records a search keeps when devices answer in one burst, back to
// back: a raw peer in a lab device namespace fires N distinct replies by
// unicast the moment the search request reaches it. Prints burst size against
// records kept, for the program's 512-record buffer and for a buffer with room
// for every reply (so that any loss shown there happened on the way in).
//
// Runs only inside the network lab:  scripts/lab.sh run -- build/bin/engine_burst_bench
#include "discovery/datagrams.h"
#include "discovery/search.h"
#include "discovery/socket_discover.h"
#include "lab_peer.h"
#include "platform/ipv4_text.h"
#include "platform/udp_socket.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ostrell::test::LabPeer;

std::vector<std::uint8_t> Reply(int index)
{
    ostrell::DeviceInfo info;
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:00:00:00:%02x:%02x", index >> 8, index & 0xFF);
    info.SetMacAddress(mac);
    info.SetIpAddress("198.18.1.10");
    const auto reply = ostrell::BuildSearchReply(info);
    return {reply.begin(), reply.end()};
}

struct Outcome
{
    std::uint32_t kept = 0;
    double sendMs = 0;
};

Outcome RunBurst(LabPeer& peer, const std::string& host, int burst, std::uint32_t capacityRecords)
{
    std::vector<std::vector<std::uint8_t>> replies;
    for (int i = 0; i < burst; ++i) {
        replies.push_back(Reply(i));
    }
    Outcome outcome;
    std::thread responder([&] {
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < end) {
            const auto datagram = peer.Receive(100ms);
            if (datagram && ostrell::IsSearchRequest(datagram->bytes)) {
                const auto start = std::chrono::steady_clock::now();
                for (const auto& reply : replies) {
                    peer.SendTo(reply, host);
                }
                outcome.sendMs = std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
                break;
            }
        }
        peer.ReceiveAll(100ms); // the second request
    });
    std::vector<std::uint8_t> buffer(capacityRecords * ostrell::kDeviceInfoSize);
    auto length = static_cast<std::uint32_t>(buffer.size());
    if (ostrell::SearchDevicesWithWindow(buffer.data(), &length, host.c_str(), 1500)) {
        outcome.kept = length / ostrell::kDeviceInfoSize;
    }
    responder.join();
    return outcome;
}

// How many of `burst` back-to-back replies a socket queue holds on its own,
// with nobody reading: the margin the receive buffer gives when the receive
// thread is slow to run. `requested` 0 keeps the system's default buffer.
int QueuedWithoutReader(LabPeer& peer, const std::string& host, int burst, int requested,
                        int& granted)
{
    constexpr std::uint16_t kSpare = 16259; // beside the protocol's port
    ostrell::platform::UdpSocket socket;
    if (!socket.Open() || !socket.SetReuseAddress(true) ||
        !socket.Bind(*ostrell::platform::ParseIpv4Text(host), kSpare)) {
        return -1;
    }
    if (requested > 0) {
        socket.SetReceiveBufferSize(requested);
    }
    granted = socket.ReceiveBufferSize();
    for (int i = 0; i < burst; ++i) {
        peer.SendTo(Reply(i), host, kSpare);
    }
    std::this_thread::sleep_for(50ms);
    int queued = 0;
    std::vector<std::uint8_t> scratch(8192);
    while (socket.WaitReadable(0) == ostrell::platform::UdpSocket::WaitResult::Readable &&
           socket.ReceiveFrom(scratch)) {
        ++queued;
    }
    return queued;
}

} // namespace

int main()
{
    const std::string host = ostrell::test::LabEnv("OSTRELL_LAB_A_ADDR");
    const auto devices = ostrell::test::LabDeviceNamespaces("OSTRELL_LAB_A_DEVICE_NS");
    if (host.rfind("198.18.", 0) != 0 || devices.empty()) {
        std::fprintf(stderr,
                     "engine_burst_bench: run it inside the lab (scripts/lab.sh run -- ...)\n");
        return 2;
    }
    LabPeer peer(devices.front());
    if (!peer.ok()) {
        std::fprintf(stderr, "engine_burst_bench: cannot open a socket in %s\n",
                     devices.front().c_str());
        return 1;
    }
    std::printf("%8s %10s %8s %8s %12s\n", "burst", "buffer", "kept", "lost", "send ms");
    for (const std::uint32_t capacity : {512u, 2000u}) {
        for (const int burst : {100, 300, 512, 600, 1000, 2000}) {
            const Outcome outcome = RunBurst(peer, host, burst, capacity);
            const auto expected =
                std::min<std::uint32_t>(static_cast<std::uint32_t>(burst), capacity);
            std::printf("%8d %10u %8u %8u %12.1f\n", burst, capacity, outcome.kept,
                        expected - outcome.kept, outcome.sendMs);
        }
    }
    std::printf("engine's receive buffer granted: %d bytes\n\n",
                ostrell::Engine().RecvBufferSize());

    std::printf("socket queue alone, nobody reading (burst of 600):\n");
    std::printf("%16s %16s %8s\n", "requested", "granted", "queued");
    for (const int requested : {0, 4 * 1024 * 1024}) {
        int granted = 0;
        const int queued = QueuedWithoutReader(peer, host, 600, requested, granted);
        std::printf("%16s %16d %8d\n", requested == 0 ? "system default" : "engine's 4 MiB",
                    granted, queued);
    }
    return 0;
}
