#include "main_window/search_worker.h"

#include "discovery/protocol.h"

#include <system_error>

namespace ostrell {

void SearchWorker(const std::shared_ptr<SearchHandOver>& handOver, const SearchFunction& search,
                  const std::optional<std::string>& localAddress, std::uint32_t recordBound,
                  std::stop_token stop)
{
    // Left uninitialised: the system gives the buffer memory only where
    // records are written, so a small result costs little of the full room.
    std::uint32_t length = recordBound * static_cast<std::uint32_t>(kDeviceInfoSize);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    const char* address = localAddress ? localAddress->c_str() : nullptr;
    std::vector<ReplyArrival> arrivals;
    const SearchOutcome outcome =
        search(buffer.get(), &length, address, std::move(stop), &arrivals);
    if (outcome.status == SearchEnd::Found) {
        handOver->Deliver(buffer.get(), static_cast<std::uint32_t>(length / kDeviceInfoSize),
                          outcome, arrivals);
    } else {
        handOver->Deliver(nullptr, 0, outcome, {});
    }
}

SearchRunner::~SearchRunner()
{
    Stop();
}

bool SearchRunner::Start(std::shared_ptr<SearchHandOver> handOver, SearchFunction search,
                         std::optional<std::string> localAddress, std::uint32_t recordBound)
{
    // The previous search has delivered its result already; its thread is
    // at most freeing its buffer.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    try {
        m_thread = std::jthread([handOver = std::move(handOver), search = std::move(search),
                                 localAddress = std::move(localAddress),
                                 recordBound](std::stop_token stop) {
            SearchWorker(handOver, search, localAddress, recordBound, std::move(stop));
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void SearchRunner::Stop()
{
    // False before the first start and after a join, so repeated calls do nothing.
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

} // namespace ostrell
