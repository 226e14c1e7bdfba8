// ostrell-devsim: simulated devices for trying and testing the tool without
// hardware. Run it inside the network lab (scripts/lab.sh), never on a real
// network.
#include "devsim_options.h"
#include "fleet_config.h"
#include "platform/network_interfaces.h"
#include "platform/network_namespace.h"
#include "simulator.h"
#include "version.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>

namespace {

using namespace ostrell::devsim;

// Settles the base address first, because the generator and the file loader both take their
// defaults from options.fleet. Hostile devices come last, whichever way the fleet was made.
std::optional<std::vector<SimulatedDevice>> BuildFleet(DevsimOptions& options, std::string& error)
{
    if (!options.ipBaseGiven) {
        const auto own = ParseDottedAddress(ostrell::platform::FirstHostIpv4Address());
        // The fallback applies when the host's address text does not parse, an empty one included.
        options.fleet.ipBase = own.value_or(0xC6120064u); // 198.18.0.100
    }
    std::optional<std::vector<SimulatedDevice>> fleet;
    if (options.configPath) {
        fleet = LoadFleetConfig(*options.configPath, options.fleet, error);
    } else {
        fleet = GenerateFleet(options.fleet);
    }
    if (fleet && !AddHostileDevices(*fleet, options.hostile, options.fleet)) {
        error = "--duplicate-mac needs at least one regular device";
        fleet.reset();
    }
    return fleet;
}

} // namespace

// Exit status 0 stands for help, version and a normal stop, 2 for a refusal before the simulator
// is made, and 1 for a failed start or a receive failure while running.
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = ParseDevsimOptions(arguments, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (parsed.help) {
        std::cout << DevsimUsage();
        return 0;
    }
    if (parsed.version) {
        std::cout << "ostrell-devsim " << ostrell::kVersion << '\n';
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "ostrell-devsim: " << parsed.error << "\n(see --help)\n";
        return 2;
    }
    DevsimOptions& options = *parsed.options;
    if (!options.allowHostNetwork && !ostrell::platform::InNamedNetworkNamespace()) {
        std::cerr << "ostrell-devsim: refusing to answer searches on this machine's own network;\n"
                     "run it inside the lab (scripts/lab.sh run -- ...), or pass "
                     "--allow-host-network\n";
        return 2;
    }
    std::string error;
    auto fleet = BuildFleet(options, error);
    if (!fleet) {
        std::cerr << "ostrell-devsim: " << error << '\n';
        return 2;
    }

    // Signals are taken by sigtimedwait below; block them before any thread starts
    // so that none of them receives one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A SIGINT that arrives from here on stays pending until sigtimedwait collects it, so a stop
    // asked for during start-up is not lost.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Read now, as the fleet is moved into the simulator before the count is printed.
    const std::size_t deviceCount = fleet->size();
    SimulatorSettings settings = std::move(options.simulator);
    if (!options.quiet) {
        settings.log = [](const std::string& line) {
            std::cout << "devsim: " << line << std::endl;
        };
    }
    Simulator simulator(std::move(*fleet), std::move(settings));
    if (!simulator.Start(error)) {
        std::cerr << "ostrell-devsim: " << error << '\n';
        return 1;
    }
    if (!options.quiet) {
        std::cout << "devsim: " << deviceCount << " device(s) listening on UDP port "
                  << ostrell::kPort << std::endl;
    }
    // Wake up now and then: a simulator whose socket broke ends by itself.
    const timespec checkInterval{0, 200'000'000};
    // sigtimedwait gives the signal's number on SIGINT or SIGTERM, which ends the loop, and -1
    // when 200 ms pass, which leads to another look at Failed().
    while (!simulator.Failed() && sigtimedwait(&stopSignals, nullptr, &checkInterval) < 0) {
    }
    simulator.Stop();
    // Stop has joined the thread by now, so a receive failure in its last moments still counts.
    return simulator.Failed() ? 1 : 0;
}
