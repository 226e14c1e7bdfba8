// ostrell-flood: a hostile segment for endurance runs. Inside the network lab
// only; bounded in count and time; prints what it sent when it ends.
#include "flood_mix.h"
#include "flood_options.h"
#include "platform/clock.h"
#include "platform/network_namespace.h"
#include "platform/udp_socket.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace ostrell;
using namespace ostrell::flood;

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedFloodOptions parsed = ParseFloodOptions(arguments);
    if (parsed.help) {
        std::cout << FloodUsage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "ostrell-flood: " << parsed.error << "\n(see --help)\n";
        return 2;
    }
    const FloodOptions& options = *parsed.options;
    if (!platform::InNamedNetworkNamespace()) {
        std::cerr << "ostrell-flood: refusing to flood this machine's own network; run it "
                     "inside the lab (scripts/lab.sh)\n";
        return 2;
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    platform::UdpSocket socket;
    if (!socket.Open() || !socket.SetBroadcast(true)) {
        std::cerr << "ostrell-flood: cannot open a UDP socket\n";
        return 1;
    }
    if (!options.readyPath.empty()) {
        std::ofstream(options.readyPath) << "ready\n";
    }

    FloodMix mix(options.seed, options.forgedPerMille);
    std::array<std::uint64_t, kJunkKinds> perKind{};
    std::uint64_t sent = 0;
    std::uint64_t refused = 0;
    const std::uint32_t start = platform::TickCountMs();
    const std::uint64_t limitMs = std::uint64_t{options.seconds} * 1000;
    std::uint32_t elapsed = 0;
    while (sent + refused < options.count && !stopRequested) {
        // The clock is read every 64 datagrams: cheap, and the time bound
        // still holds to well under a millisecond.
        if ((sent + refused) % 64 == 0) {
            elapsed = platform::TickCountMs() - start;
            if (elapsed >= limitMs) {
                break;
            }
            if (options.rate > 0) {
                const std::uint64_t due = (sent + refused) * 1000 / options.rate;
                if (due > elapsed) {
                    platform::SleepMs(static_cast<std::uint32_t>(due - elapsed));
                }
            }
        }
        JunkKind kind{};
        const auto datagram = mix.Next(kind);
        if (socket.SendTo(datagram, options.destination, options.port)) {
            ++sent;
            ++perKind[static_cast<std::size_t>(kind)];
        } else {
            ++refused;
        }
    }
    elapsed = platform::TickCountMs() - start;
    const double seconds = elapsed > 0 ? elapsed / 1000.0 : 0.001;
    std::printf(
        "flood: sent %llu datagrams in %.1f s (%.0f per second): empty %llu, wrong size "
        "%llu, wrong magic %llu, wrong command %llu, forged replies %llu; refused by the "
        "socket %llu\n",
        static_cast<unsigned long long>(sent), seconds, sent / seconds,
        static_cast<unsigned long long>(perKind[0]), static_cast<unsigned long long>(perKind[1]),
        static_cast<unsigned long long>(perKind[2]), static_cast<unsigned long long>(perKind[3]),
        static_cast<unsigned long long>(perKind[4]), static_cast<unsigned long long>(refused));
    return 0;
}
