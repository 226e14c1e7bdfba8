/*
 * Runs a fleet of simulated devices behind one UDP socket. Start prepares the socket, the record,
 * the host's own addresses and the ready file, then hands over to a single thread in Loop. Loop
 * sends what is due, waits for a datagram, lets m_fleet judge it and, for an accepted search, has
 * Answer queue the replies in m_schedule for a later SendDue. Stop ends and joins that thread.
 */
#include "simulator.h"

#include "datagram_record.h"
#include "fleet_generator.h"
#include "platform/network_interfaces.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ostrell::devsim {

namespace {

// Short enough that Stop() is noticed at once, long enough not to spin.
constexpr std::chrono::milliseconds kPollInterval{20};

bool WriteReadyFile(const std::string& path, std::uint16_t port, std::string& error)
{
    // Written under another name and renamed, so a reader never sees half a file.
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::out | std::ios::trunc);
        file << port << '\n';
        if (!file) {
            error = "cannot write the ready file " + path;
            return false;
        }
    }
    // The inner scope has closed the stream by now. The partial file lies beside the final one, so
    // the rename stays in one directory.
    std::error_code failure;
    std::filesystem::rename(partial, path, failure);
    if (failure) {
        error = "cannot write the ready file " + path + ": " + failure.message();
        return false;
    }
    return true;
}

} // namespace

namespace {

// What one search request queues: a reply per device, and the empty
// datagrams asked for.
std::size_t SendsPerRequest(std::size_t devices, const SimulatorSettings& settings)
{
    std::size_t sends = devices + (settings.sendEmptyDatagram ? 1 : 0);
    // The check keeps a zero interval out of the division. The quotient equals the number of
    // rounds in Answer's loop: a window of 1000 ms and an interval of 300 ms would give 3, at 300,
    // 600 and 900.
    if (settings.strayEmptyEvery.count() > 0) {
        sends += static_cast<std::size_t>(kSearchWindowMs / settings.strayEmptyEvery.count());
    }
    return sends;
}

} // namespace

// The queue's size depends on m_fleet and m_settings, so the class must declare both before
// m_schedule: members are initialised in order of declaration, not of this list.
Simulator::Simulator(std::vector<SimulatedDevice> devices, SimulatorSettings settings)
    : m_fleet(std::move(devices), settings.rebootSilence), m_settings(std::move(settings)),
      m_schedule(ReplyQueueCapacity(SendsPerRequest(m_fleet.size(), m_settings))),
      m_random(m_settings.seed)
{}

Simulator::~Simulator()
{
    Stop();
}

// The thread comes last, so Loop finds the endpoint, the record and the own addresses complete. A
// failure before that leaves no thread, and Stop then has nothing to join.
bool Simulator::Start(std::string& error)
{
    // Before the socket opens, so that no recorded time comes out negative.
    m_started = Clock::now();
    m_endpoint = UdpEndpoint::Open(m_settings.port, error);
    if (!m_endpoint) {
        return false;
    }
    if (!m_settings.recordPath.empty()) {
        auto record = DatagramRecord::Create(m_settings.recordPath, error);
        if (!record) {
            return false;
        }
        m_record = std::make_unique<DatagramRecord>(std::move(*record));
    }
    for (const auto& entry : platform::ListIpv4Addresses()) {
        if (const auto address = ParseDottedAddress(entry.address)) {
            m_ownAddresses.push_back(*address);
        }
    }
    if (!m_settings.readyPath.empty() &&
        !WriteReadyFile(m_settings.readyPath, m_settings.port, error)) {
        return false;
    }
    m_thread = std::jthread([this](std::stop_token stop) { Loop(stop); });
    return true;
}

void Simulator::Stop()
{
    // After the join the thread is no longer joinable, so a second call, such as the destructor's
    // after main's, does nothing and the total is logged once.
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
        if (const std::uint64_t dropped = m_dropped.load()) {
            Log(std::to_string(dropped) + " send(s) dropped in all: the reply queue was full");
        }
    }
}

void Simulator::Schedule(Clock::time_point due, std::vector<std::uint8_t> bytes,
                         const UdpAddress& to)
{
    if (m_schedule.Add(due, std::move(bytes), to)) {
        return;
    }
    m_dropped = m_schedule.Dropped();
    // Once, not per send: a flood would flood the log too.
    if (m_schedule.Dropped() == 1) {
        Log("the reply queue is full (" + std::to_string(m_schedule.Size()) +
            " sends waiting); further sends are dropped until it drains");
    }
}

std::chrono::milliseconds Simulator::Jitter(std::uint32_t maxMs)
{
    // Zero draws no number, so devices without jitter do not advance the seeded sequence. The
    // range below includes both ends.
    if (maxMs == 0) {
        return {};
    }
    return std::chrono::milliseconds(
        std::uniform_int_distribution<std::uint32_t>(0, maxMs)(m_random));
}

void Simulator::Log(const std::string& line) const
{
    if (m_settings.log) {
        m_settings.log(line);
    }
}

void Simulator::Loop(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        SendDue(Clock::now());
        auto wait = kPollInterval;
        if (!m_schedule.Empty()) {
            // Rounds up: 0.4 ms cut down to 0 would make the loop spin until the send is due. The
            // clamp turns an overdue send into no wait and a distant one into 20 ms, so that a
            // stop request is still seen.
            const auto untilNext =
                std::chrono::ceil<std::chrono::milliseconds>(m_schedule.Next().due - Clock::now());
            wait = std::clamp(untilNext, std::chrono::milliseconds(0), kPollInterval);
        }
        bool broken = false;
        const auto datagram = m_endpoint->Receive(wait, broken);
        if (broken) {
            Log("receive failed; the simulator stops");
            m_failed = true;
            return;
        }
        if (!datagram) {
            continue;
        }
        // Our own broadcast replies come back to us; they are not news.
        if (datagram->from.port == m_settings.port &&
            std::find(m_ownAddresses.begin(), m_ownAddresses.end(), datagram->from.address) !=
                m_ownAddresses.end()) {
            continue;
        }
        const auto now = Clock::now();
        const Verdict verdict = m_fleet.Handle(datagram->bytes, now);
        if (m_record) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(datagram->arrived - m_started)
                    .count();
            m_record->Append(datagram->bytes, datagram->from, verdict, elapsed);
        }
        if (verdict.kind != DatagramKind::SearchReply) {
            Log(DescribeDatagram(datagram->from, verdict));
        }
        if (verdict.kind == DatagramKind::SearchRequest && verdict.accepted) {
            Answer(*datagram, verdict);
        }
    }
}

void Simulator::Answer(const ReceivedDatagram& request, const Verdict& verdict)
{
    const auto now = Clock::now();
    // Follows the latest due time, not the last device's, as delays differ; with no device listed
    // it stays at now.
    auto last = now;
    for (const std::size_t index : verdict.devices) {
        const SimulatedDevice& device = m_fleet.device(index);
        // A delay of 50 and a jitter of 20 put the reply 50 to 70 ms after now.
        const auto due = now + std::chrono::milliseconds(device.delayMs) + Jitter(device.jitterMs);
        const UdpAddress to = device.replyMode == ReplyMode::Broadcast
                                  ? UdpAddress{kBroadcastAddress, m_settings.port}
                                  : request.from;
        Schedule(due, BuildShapedReply(device), to);
        last = std::max(last, due);
    }
    if (m_settings.sendEmptyDatagram) {
        // Even with a zero emptyDelay this leaves after the last reply, because equal times keep
        // the order of adding.
        Schedule(last + m_settings.emptyDelay, {}, request.from);
    }
    if (m_settings.strayEmptyEvery.count() > 0) {
        // Bounded by the window, so the noise stops by itself.
        constexpr std::chrono::milliseconds kNoiseSpan{kSearchWindowMs};
        for (auto at = m_settings.strayEmptyEvery; at <= kNoiseSpan;
             at += m_settings.strayEmptyEvery) {
            Schedule(now + at, {}, request.from);
        }
    }
}

void Simulator::SendDue(Clock::time_point now)
{
    // now stays fixed during the loop, so sends that fall due meanwhile wait for the next round. A
    // failed send is logged and not tried again.
    while (!m_schedule.Empty() && m_schedule.Next().due <= now) {
        const PendingSend send = m_schedule.Take();
        if (!m_endpoint->SendTo(send.bytes, send.to)) {
            Log("send to " + send.to.Text() + " failed");
        }
    }
}

} // namespace ostrell::devsim
