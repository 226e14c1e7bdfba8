#include "simulator.h"

#include "datagram_record.h"
#include "fleet_generator.h"
#include "platform/network_interfaces.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <queue>
#include <random>

namespace ostrell::devsim {

struct Simulator::PendingSend
{
    Clock::time_point due;
    std::uint64_t order = 0;
    std::vector<std::uint8_t> bytes;
    UdpAddress to;
};

// Sends ordered by due time, and in fleet order among equal times.
class Simulator::Schedule
{
public:
    explicit Schedule(std::uint32_t seed) : random_(seed) {}

    void Add(Clock::time_point due, std::vector<std::uint8_t> bytes, const UdpAddress& to)
    {
        queue_.push(PendingSend{due, next_++, std::move(bytes), to});
    }
    bool Empty() const { return queue_.empty(); }
    const PendingSend& Next() const { return queue_.top(); }
    PendingSend Take()
    {
        PendingSend next = queue_.top();
        queue_.pop();
        return next;
    }
    std::chrono::milliseconds Jitter(std::uint32_t maxMs)
    {
        if (maxMs == 0) {
            return {};
        }
        return std::chrono::milliseconds(
            std::uniform_int_distribution<std::uint32_t>(0, maxMs)(random_));
    }

private:
    struct Later
    {
        bool operator()(const PendingSend& a, const PendingSend& b) const
        {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    std::priority_queue<PendingSend, std::vector<PendingSend>, Later> queue_;
    std::uint64_t next_ = 0;
    std::mt19937 random_;
};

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
    std::error_code failure;
    std::filesystem::rename(partial, path, failure);
    if (failure) {
        error = "cannot write the ready file " + path + ": " + failure.message();
        return false;
    }
    return true;
}

} // namespace

Simulator::Simulator(std::vector<SimulatedDevice> devices, SimulatorSettings settings)
    : fleet_(std::move(devices), settings.rebootSilence), settings_(std::move(settings)),
      schedule_(std::make_unique<Schedule>(settings_.seed))
{}

Simulator::~Simulator()
{
    Stop();
}

bool Simulator::Start(std::string& error)
{
    endpoint_ = UdpEndpoint::Open(settings_.port, error);
    if (!endpoint_) {
        return false;
    }
    if (!settings_.recordPath.empty()) {
        auto record = DatagramRecord::Create(settings_.recordPath, error);
        if (!record) {
            return false;
        }
        record_ = std::make_unique<DatagramRecord>(std::move(*record));
    }
    for (const auto& entry : platform::ListIpv4Addresses()) {
        if (const auto address = ParseDottedAddress(entry.address)) {
            ownAddresses_.push_back(*address);
        }
    }
    started_ = Clock::now();
    if (!settings_.readyPath.empty() &&
        !WriteReadyFile(settings_.readyPath, settings_.port, error)) {
        return false;
    }
    thread_ = std::jthread([this](std::stop_token stop) { Loop(stop); });
    return true;
}

void Simulator::Stop()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void Simulator::Log(const std::string& line) const
{
    if (settings_.log) {
        settings_.log(line);
    }
}

void Simulator::Loop(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        SendDue(Clock::now());
        auto wait = kPollInterval;
        if (!schedule_->Empty()) {
            const auto untilNext =
                std::chrono::ceil<std::chrono::milliseconds>(schedule_->Next().due - Clock::now());
            wait = std::clamp(untilNext, std::chrono::milliseconds(0), kPollInterval);
        }
        bool broken = false;
        const auto datagram = endpoint_->Receive(wait, broken);
        if (broken) {
            Log("receive failed; the simulator stops");
            failed_ = true;
            return;
        }
        if (!datagram) {
            continue;
        }
        // Our own broadcast replies come back to us; they are not news.
        if (datagram->from.port == settings_.port &&
            std::find(ownAddresses_.begin(), ownAddresses_.end(), datagram->from.address) !=
                ownAddresses_.end()) {
            continue;
        }
        const auto now = Clock::now();
        const Verdict verdict = fleet_.Handle(datagram->bytes, now);
        if (record_) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count();
            record_->Append(datagram->bytes, datagram->from, verdict, elapsed);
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
    auto last = now;
    for (const std::size_t index : verdict.devices) {
        const SimulatedDevice& device = fleet_.device(index);
        const auto due =
            now + std::chrono::milliseconds(device.delayMs) + schedule_->Jitter(device.jitterMs);
        const UdpAddress to = device.replyMode == ReplyMode::Broadcast
                                  ? UdpAddress{kBroadcastAddress, settings_.port}
                                  : request.from;
        schedule_->Add(due, BuildShapedReply(device), to);
        last = std::max(last, due);
    }
    if (settings_.sendEmptyDatagram) {
        schedule_->Add(last + settings_.emptyDelay, {}, request.from);
    }
    if (settings_.strayEmptyEvery.count() > 0) {
        // Bounded by the window, so the noise stops by itself.
        constexpr std::chrono::milliseconds kNoiseSpan{kSearchWindowMs};
        for (auto at = settings_.strayEmptyEvery; at <= kNoiseSpan;
             at += settings_.strayEmptyEvery) {
            schedule_->Add(now + at, {}, request.from);
        }
    }
}

void Simulator::SendDue(Clock::time_point now)
{
    while (!schedule_->Empty() && schedule_->Next().due <= now) {
        const PendingSend send = schedule_->Take();
        if (!endpoint_->SendTo(send.bytes, send.to)) {
            Log("send to " + send.to.Text() + " failed");
        }
    }
}

} // namespace ostrell::devsim
