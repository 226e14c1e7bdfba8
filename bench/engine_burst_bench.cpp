// How many records a search keeps when devices answer in one burst, back to
// back: a raw peer in a lab device namespace fires N distinct replies by
// unicast the moment the search request reaches it. Prints burst size against
// records kept (median of several rounds), with room for the program's bound
// of records, once with the receive buffer the engine asks for and once asking
// for 212,992 bytes, which stands in for an unprivileged process on a default
// net.core.rmem_max. Then the length of a full three-second search while the
// bound's worth of replies arrives.
//
// Runs only inside the network lab:  scripts/lab.sh run -- build/bin/engine_burst_bench
#include "discovery/datagrams.h"
#include "discovery/protocol.h"
#include "discovery/search.h"
#include "discovery/socket_discover.h"
#include "lab_peer.h"
#include "lab_support.h"
#include "platform/ipv4_text.h"
#include "platform/udp_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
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
    double searchMs = 0; // the whole search call, window included
};

Outcome RunBurst(LabPeer& peer, const std::string& host, int burst, std::uint32_t capacityRecords,
                 std::uint32_t windowMs)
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
    ostrell::SearchRequest request;
    request.where = ostrell::InterfaceChoice::Address(host);
    request.windowMs = windowMs;
    request.recordBound = capacityRecords;
    const auto start = std::chrono::steady_clock::now();
    outcome.kept = static_cast<std::uint32_t>(ostrell::SearchDevices(request).devices.size());
    outcome.searchMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    responder.join();
    return outcome;
}

template <typename T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int kRounds = 5;
constexpr int kDesktopBufferRequest = 212992;

// Median kept and sending time of kRounds bursts.
void ReportBursts(LabPeer& peer, const std::string& host, const char* bufferName,
                  std::initializer_list<int> bursts)
{
    for (const int burst : bursts) {
        std::vector<std::uint32_t> kept;
        std::vector<double> sendMs;
        for (int round = 0; round < kRounds; ++round) {
            const Outcome outcome = RunBurst(peer, host, burst, ostrell::kSearchRecordBound, 1500);
            kept.push_back(outcome.kept);
            sendMs.push_back(outcome.sendMs);
        }
        const std::uint32_t median = Median(kept);
        std::printf("%8d %16s %8u %8u %7.2f %% %10.1f   (rounds: min %u, max %u)\n", burst,
                    bufferName, median, static_cast<std::uint32_t>(burst) - median,
                    100.0 * median / burst, Median(sendMs),
                    *std::min_element(kept.begin(), kept.end()),
                    *std::max_element(kept.begin(), kept.end()));
    }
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
    const std::string host = ostrell::LabEnv::AAddress();
    const auto devices = ostrell::LabEnv::ADeviceNamespaces();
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
    std::printf("replies kept with room for %u records, median of %d rounds:\n",
                ostrell::kSearchRecordBound, kRounds);
    std::printf("%8s %16s %8s %8s %9s %10s\n", "burst", "buffer asked", "kept", "lost", "kept",
                "send ms");
    ostrell::Engine().SetRecvBufferRequest(ostrell::UDPManager::kRecvBufferBytes);
    ReportBursts(peer, host, "engine's", {600, 2000, 5000});
    std::printf("engine's receive buffer granted: %d bytes\n", ostrell::Engine().RecvBufferSize());
    ostrell::Engine().SetRecvBufferRequest(kDesktopBufferRequest);
    ReportBursts(peer, host, "212992", {600, 2000, 5000});
    std::printf("with 212992 asked, granted: %d bytes\n\n", ostrell::Engine().RecvBufferSize());
    ostrell::Engine().SetRecvBufferRequest(ostrell::UDPManager::kRecvBufferBytes);

    std::printf("a full %u ms search while %u replies arrive, median of 3 rounds:\n",
                ostrell::kSearchWindowMs, ostrell::kSearchRecordBound);
    std::vector<double> searchMs;
    std::vector<std::uint32_t> kept;
    for (int round = 0; round < 3; ++round) {
        const Outcome outcome = RunBurst(peer, host, static_cast<int>(ostrell::kSearchRecordBound),
                                         ostrell::kSearchRecordBound, ostrell::kSearchWindowMs);
        searchMs.push_back(outcome.searchMs);
        kept.push_back(outcome.kept);
    }
    std::printf("  search call took %.0f ms (window %u ms plus the two requests), kept %u\n\n",
                Median(searchMs), ostrell::kSearchWindowMs, Median(kept));

    // What waits while nobody reads: 600 replies, and the two answers of
    // 5,000 devices to a search's two requests.
    std::printf("socket queue alone, nobody reading:\n");
    std::printf("%8s %16s %16s %8s\n", "burst", "requested", "granted", "queued");
    struct Case
    {
        int burst;
        int requested;
        const char* label;
    };
    for (const Case& c : {Case{600, 0, "system default"}, Case{600, 4 * 1024 * 1024, "4 MiB"},
                          Case{10000, 4 * 1024 * 1024, "4 MiB"},
                          Case{10000, ostrell::UDPManager::kRecvBufferBytes, "engine's"}}) {
        int granted = 0;
        const int queued = QueuedWithoutReader(peer, host, c.burst, c.requested, granted);
        std::printf("%8d %16s %16d %8d\n", c.burst, c.label, granted, queued);
    }
    return 0;
}
