#include "main_window/search_worker.h"

#include "discovery/protocol.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace ostrell {
namespace {

struct WorkerCount
{
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

WorkerCount& Workers()
{
    static WorkerCount workers;
    return workers;
}

} // namespace

void SearchWorker(const std::shared_ptr<SearchHandOver>& handOver, const SearchFunction& search,
                  const std::optional<std::string>& localAddress, std::uint32_t recordBound)
{
    // Left uninitialised: the system gives the buffer memory only where
    // records are written, so a small result costs little of the full room.
    std::uint32_t length = recordBound * static_cast<std::uint32_t>(kDeviceInfoSize);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    const char* address = localAddress ? localAddress->c_str() : nullptr;
    if (search(buffer.get(), &length, address)) {
        handOver->Deliver(buffer.get(), static_cast<std::uint32_t>(length / kDeviceInfoSize));
    } else {
        handOver->Deliver(nullptr, 0);
    }
}

bool StartSearchWorker(std::shared_ptr<SearchHandOver> handOver, SearchFunction search,
                       std::optional<std::string> localAddress, std::uint32_t recordBound)
{
    WorkerCount& workers = Workers();
    {
        const std::lock_guard lock(workers.mutex);
        ++workers.running;
    }
    try {
        std::thread([handOver = std::move(handOver), search = std::move(search),
                     localAddress = std::move(localAddress), recordBound] {
            SearchWorker(handOver, search, localAddress, recordBound);
            WorkerCount& count = Workers();
            const std::lock_guard lock(count.mutex);
            --count.running;
            count.changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        const std::lock_guard lock(workers.mutex);
        --workers.running;
        workers.changed.notify_all();
        return false;
    }
    return true;
}

int RunningSearchWorkers()
{
    WorkerCount& workers = Workers();
    const std::lock_guard lock(workers.mutex);
    return workers.running;
}

bool WaitForSearchWorkers(std::chrono::milliseconds timeout)
{
    WorkerCount& workers = Workers();
    std::unique_lock lock(workers.mutex);
    return workers.changed.wait_for(lock, timeout, [&] { return workers.running == 0; });
}

} // namespace ostrell
