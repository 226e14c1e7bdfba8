// The devices a running search keeps, on their way from the engine's receive
// thread to the window's: the sink adds each under a lock and returns at once;
// the window takes everything waiting at each tick of its timer, so the list
// changes a few times per frame at most however fast the devices come.
#pragma once

#include "discovery/search.h"

#include <memory>
#include <mutex>
#include <utility>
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

    // In the order they were kept.
    std::vector<FoundDevice> TakeAll()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_waiting, {});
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
    std::vector<FoundDevice> m_waiting;
};

} // namespace ostrell
