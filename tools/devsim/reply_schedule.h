// The simulator's sends that wait for their time (replies after each
// device's delay, empty datagrams): ordered by due time, and in the order
// they were added among equal times. The queue is bounded, so that a flood
// of search requests to slow devices cannot grow memory without end: beyond
// its capacity a send is dropped and counted.
#pragma once

#include "device_fleet.h"
#include "udp_endpoint.h"

#include <cstddef>
#include <cstdint>
#include <queue>
#include <vector>

namespace ostrell::devsim {

struct PendingSend
{
    Clock::time_point due;
    std::uint64_t order = 0;
    std::vector<std::uint8_t> bytes;
    UdpAddress to;
};

// The answers to this many search requests fit at once (a search asks twice).
inline constexpr std::size_t kQueuedAnswers = 8;
// Never less room than this, however small the fleet.
inline constexpr std::size_t kMinReplyQueue = 1024;

// The capacity for a simulator whose every search request is answered with
// `sendsPerRequest` sends (one reply per device, and any empty datagrams).
std::size_t ReplyQueueCapacity(std::size_t sendsPerRequest);

class ReplySchedule
{
public:
    explicit ReplySchedule(std::size_t capacity) : m_capacity(capacity) {}

    // False, and counted, when the queue is full: the send is dropped.
    bool Add(Clock::time_point due, std::vector<std::uint8_t> bytes, const UdpAddress& to);
    bool Empty() const { return m_queue.empty(); }
    std::size_t Size() const { return m_queue.size(); }
    const PendingSend& Next() const { return m_queue.top(); }
    PendingSend Take();
    // Sends dropped so far because the queue was full.
    std::uint64_t Dropped() const { return m_dropped; }

private:
    struct Later
    {
        bool operator()(const PendingSend& a, const PendingSend& b) const
        {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    std::priority_queue<PendingSend, std::vector<PendingSend>, Later> m_queue;
    std::size_t m_capacity;
    std::uint64_t m_next = 0;
    std::uint64_t m_dropped = 0;
};

} // namespace ostrell::devsim
