/*
 * Implements the bounded queue: capacity from the number of sends per request, refusal when full,
 * and removal of the earliest send.
 */
#include "reply_schedule.h"

#include <algorithm>

namespace ostrell::devsim {

std::size_t ReplyQueueCapacity(std::size_t sendsPerRequest)
{
    // 100 sends per request need 800 places and get 1024; 200 get 1600.
    return std::max(kMinReplyQueue, kQueuedAnswers * sendsPerRequest);
}

bool ReplySchedule::Add(Clock::time_point due, std::vector<std::uint8_t> bytes,
                        const UdpAddress& to)
{
    if (m_queue.size() >= m_capacity) {
        ++m_dropped;
        return false;
    }
    m_queue.push(PendingSend{due, m_next++, std::move(bytes), to});
    return true;
}

PendingSend ReplySchedule::Take()
{
    // A copy, since top() gives only const access.
    PendingSend next = m_queue.top();
    m_queue.pop();
    return next;
}

} // namespace ostrell::devsim
