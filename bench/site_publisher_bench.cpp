// Many agents' retained state through one broker: AGENTS simulated agents
// (each with its own certificate, client id and will) publish their birth
// and DEVICES device states, retained, QoS 1, as an agent does after it
// connects; then a console session subscribes and counts the retained state
// handed to it. Prints the time of each step; bench/site_broker.sh reads
// the broker's memory around it. Every step has a time limit.
//
// With --serve the agents stay instead of a console coming: each line
// "CHANGE COUNT VERSION" on stdin publishes new states for COUNT devices
// spread over the sites and answers "CHANGED NS" (the steady clock's
// nanoseconds when the last was handed to the client); the end of stdin,
// or a quarter of an hour, ends it. site_window_bench drives it so.
//
//   site_publisher_bench CERT_DIR BROKER_URL AGENTS DEVICES [--serve]
#include "site_fleet.h"
#include "sites/paho_session.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace ostrell;
using namespace ostrell::sites;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kServeLimit = std::chrono::minutes(15);

long Ms(Clock::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The next line of stdin before `end`; nothing at its end or then.
std::optional<std::string> NextLine(Clock::time_point end)
{
    std::string line;
    char c = 0;
    while (Clock::now() < end) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (poll(&input, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) {
            continue;
        }
        if (read(STDIN_FILENO, &c, 1) != 1) {
            return std::nullopt;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return std::nullopt;
}

int Serve(bench::SiteFleet& fleet)
{
    const Clock::time_point end = Clock::now() + kServeLimit;
    while (const std::optional<std::string> line = NextLine(end)) {
        std::istringstream words(*line);
        std::string verb;
        int count = 0;
        int version = 0;
        if (!(words >> verb >> count >> version) || verb != "CHANGE" || count < 1) {
            std::cerr << "site_publisher_bench: not a CHANGE COUNT VERSION line: " << *line << '\n';
            return 2;
        }
        const auto last = fleet.PublishChanged(count, version);
        if (!last) {
            return 1;
        }
        std::cout << "CHANGED "
                  << std::chrono::duration_cast<std::chrono::nanoseconds>(last->time_since_epoch())
                         .count()
                  << std::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool serve = argc == 6 && std::string(argv[5]) == "--serve";
    if (argc != 5 && !serve) {
        std::cerr << "usage: site_publisher_bench CERT_DIR BROKER_URL AGENTS DEVICES [--serve]\n";
        return 2;
    }
    const std::filesystem::path certs = argv[1];
    const auto url = ReadBrokerUrl(argv[2], false);
    if (!std::holds_alternative<BrokerUrl>(url)) {
        std::cerr << "site_publisher_bench: bad broker URL\n";
        return 2;
    }
    const BrokerUrl broker = std::get<BrokerUrl>(url);
    const int agents = std::stoi(argv[3]);
    const int devices = std::stoi(argv[4]);

    // The agents connect first, each on its own as a fleet of sites would.
    Clock::time_point start = Clock::now();
    bench::SiteFleet fleet(certs, broker, agents, devices);
    if (const std::string error = fleet.Connect(); !error.empty()) {
        std::cerr << "site_publisher_bench: " << error << '\n';
        return 1;
    }
    std::cout << agents << " agents connected in " << Ms(start) << " ms" << std::endl;

    // Each publishes like an agent after its connection: birth, then every
    // device's state; the agents take turns so that all of them are busy.
    start = Clock::now();
    const long published = fleet.PublishAll();
    if (published < 0) {
        return 1;
    }
    const long publishMs = Ms(start);
    std::cout << published << " retained device states published and acknowledged in " << publishMs
              << " ms (" << (publishMs > 0 ? published * 1000 / publishMs : 0) << " a second)"
              << std::endl;
    // The script reads the broker's memory here (or the window bench starts).
    std::cout << "PUBLISHED" << std::endl;
    if (serve) {
        return Serve(fleet);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // A console comes: everything retained is handed to it.
    const long expected = static_cast<long>(agents) * (devices + 1);
    std::atomic<long> received{0};
    start = Clock::now();
    PahoSession console(
        bench::FleetSessionSettings(certs, broker, "console-bench", "bench-console"),
        {[&received](const MqttMessage& message) {
             if (message.retained) {
                 ++received;
             }
         },
         {}});
    if (const std::string error = console.Connect(); !error.empty()) {
        std::cerr << "site_publisher_bench: console: " << error << '\n';
        return 1;
    }
    std::cout << "the console connected in " << Ms(start) << " ms" << std::endl;
    console.Subscribe("ostrell/v1/+/agent");
    console.Subscribe("ostrell/v1/+/device/+");
    const Clock::time_point end = start + bench::SiteFleet::kStepLimit;
    long last = -1;
    Clock::time_point lastChange = Clock::now();
    while (received < expected && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Nothing more for 5 s: the broker has handed over all it will.
        if (received != last) {
            last = received;
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange > std::chrono::seconds(5)) {
            break;
        }
    }
    std::cout << "a console received " << received << " of " << expected << " retained messages in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     (received == expected ? Clock::now() : lastChange) - start)
                     .count()
              << " ms" << std::endl;
    std::cout << "RESYNCED" << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    console.Disconnect();
    fleet.Disconnect();
    return received == expected ? 0 : 1;
}
