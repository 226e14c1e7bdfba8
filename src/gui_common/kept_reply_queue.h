// The devices a running search keeps, on their way from the engine's receive
// thread to the window's: the sink adds each under a lock and returns at once;
// the window takes a bounded share of what waits at each tick of its timer,
// so the list changes once per frame at most, and no tick of a burst of
// thousands holds the window's thread for long.
#pragma once

#include "discovery/search.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace ostrell {

class KeptReplyQueue
{
public:
    void Push(const DeviceInfo& device, const ReplyArrival& arrival)
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back({device, arrival, false});
    }

    // The oldest `most` waiting (all for SIZE_MAX), in the order they were kept.
    std::vector<FoundDevice> Take(std::size_t most)
    {
        const std::lock_guard lock(m_mutex);
        const auto end =
            m_waiting.begin() + static_cast<std::ptrdiff_t>(std::min(most, m_waiting.size()));
        std::vector<FoundDevice> taken(std::make_move_iterator(m_waiting.begin()),
                                       std::make_move_iterator(end));
        m_waiting.erase(m_waiting.begin(), end);
        return taken;
    }

    // A sink for SearchRequest::onKept; it keeps the queue alive, so a search
    // that outlasts the window still has somewhere to put its devices.
    static KeptReplySink SinkInto(std::shared_ptr<KeptReplyQueue> queue)
    {
        return [queue = std::move(queue)](const DeviceInfo& device, const ReplyArrival& arrival) {
            queue->Push(device, arrival);
        };
    }

private:
    std::mutex m_mutex;
    std::deque<FoundDevice> m_waiting;
};

} // namespace ostrell
