// The simulator's network side: a thread that receives on UDP port 16258,
// hands every datagram to the DeviceFleet, records it, and sends the replies
// that the fleet asks for at each device's time.
#pragma once

#include "device_fleet.h"
#include "reply_schedule.h"
#include "udp_endpoint.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace ostrell::devsim {

class DatagramRecord;

struct SimulatorSettings
{
    std::uint16_t port = kPort;
    std::chrono::milliseconds rebootSilence{5000};
    // Empty: no record file.
    std::string recordPath;
    // Written once the socket listens, so callers need not guess with sleeps.
    std::string readyPath;
    // After the replies to each search, one empty datagram to the searcher.
    bool sendEmptyDatagram = false;
    std::chrono::milliseconds emptyDelay{0};
    // After each search request, an empty datagram to the searcher this
    // often, for one search window; 0: none.
    std::chrono::milliseconds strayEmptyEvery{0};
    std::uint32_t seed = 1;
    // Receives one line per datagram (never a password).
    std::function<void(const std::string&)> log;
};

class Simulator
{
public:
    Simulator(std::vector<SimulatedDevice> devices, SimulatorSettings settings);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Binds, opens the record, writes the ready file and starts the thread.
    bool Start(std::string& error);
    // Asks the thread to end and waits for it; the thread notices within one
    // short poll interval.
    void Stop();
    // True when the loop ended because the socket failed.
    bool Failed() const { return m_failed.load(); }
    // Sends dropped because the reply queue was full.
    std::uint64_t DroppedSends() const { return m_dropped.load(); }

private:
    void Loop(std::stop_token stop);
    void Answer(const ReceivedDatagram& request, const Verdict& verdict);
    void SendDue(Clock::time_point now);
    // Queues a send; counts and tells of one the full queue drops.
    void Schedule(Clock::time_point due, std::vector<std::uint8_t> bytes, const UdpAddress& to);
    std::chrono::milliseconds Jitter(std::uint32_t maxMs);
    void Log(const std::string& line) const;

    DeviceFleet m_fleet;
    SimulatorSettings m_settings;
    std::optional<UdpEndpoint> m_endpoint;
    std::unique_ptr<DatagramRecord> m_record;
    ReplySchedule m_schedule;
    std::mt19937 m_random;
    std::atomic<std::uint64_t> m_dropped{0};
    std::vector<std::uint32_t> m_ownAddresses;
    Clock::time_point m_started;
    std::atomic<bool> m_failed{false};
    std::jthread m_thread;
};

} // namespace ostrell::devsim
