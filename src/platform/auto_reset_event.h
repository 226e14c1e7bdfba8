// An auto-reset event: Set() releases one waiter, or the next one to wait,
// and the event resets itself as it does so.
#pragma once

#include <condition_variable>
#include <mutex>

namespace ostrell::platform {

class AutoResetEvent
{
public:
    void Set()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        m_condition.notify_one();
    }

    void Reset()
    {
        const std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_signalled; });
        m_signalled = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

} // namespace ostrell::platform
