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
            const std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        condition_.notify_one();
    }

    void Reset()
    {
        const std::lock_guard lock(mutex_);
        signalled_ = false;
    }

    void Wait()
    {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool signalled_ = false;
};

} // namespace ostrell::platform
