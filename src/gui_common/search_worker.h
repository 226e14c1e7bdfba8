// The background side of a window's search: a thread, owned by the window's
// SearchRunner, that runs the engine's blocking search and hands the records
// to the window.
#pragma once

#include "discovery/search.h"
#include "gui_common/search_hand_over.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace ostrell {

// The engine's search (SearchDevices), replaceable in tests. A requested stop
// ends it early.
using SearchFunction = std::function<SearchResult(const SearchRequest&)>;

// Runs one search on the interface named by `localAddress` (its word: none
// or empty for the host's first address, kAllInterfaces for every one),
// keeping at most `recordBound` devices, and delivers the result through the
// hand-over. Frees it after the hand-over returns. `onKept` (may be empty)
// hears of each device as the search keeps it.
void SearchWorker(const std::shared_ptr<SearchHandOver>& handOver, const SearchFunction& search,
                  const std::optional<std::string>& localAddress, std::uint32_t recordBound,
                  const KeptReplySink& onKept, std::stop_token stop);

// The warning's words for a search that did not start: why, in the current
// language where the window has words of its own for it.
QString SearchNotStartedText(const SearchOutcome& outcome);

// Owns the thread of the latest search (or of a job that searches, such as a
// diagnosis). Going away asks a running search to stop and waits for its
// thread, so that nothing outlives its owner: detach the hand-over first, or
// a delivery still waiting for the window holds the thread.
class SearchRunner
{
public:
    SearchRunner() = default;
    ~SearchRunner();
    SearchRunner(const SearchRunner&) = delete;
    SearchRunner& operator=(const SearchRunner&) = delete;

    // Starts SearchWorker on a thread of its own after the previous one has
    // ended; false when no thread could be started (then nothing runs).
    bool Start(std::shared_ptr<SearchHandOver> handOver, SearchFunction search,
               std::optional<std::string> localAddress, std::uint32_t recordBound,
               KeptReplySink onKept = {});
    // The same for any blocking job that ends soon after its stop is asked
    // for; it tells its owner of its end itself.
    bool Start(std::function<void(std::stop_token)> job);

    // Asks a running search to stop and waits until its thread has ended.
    void Stop();

private:
    std::jthread m_thread;
};

} // namespace ostrell
