// The background side of a search: one thread per search that runs the
// engine's blocking search and hands the records to the window.
#pragma once

#include "main_window/search_hand_over.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ostrell {

// The engine's search, replaceable in tests: (buffer, in/out length in bytes,
// local address or null) -> success.
using SearchFunction = std::function<bool(std::uint8_t*, std::uint32_t*, const char*)>;

// Runs one search with room for `recordBound` records and delivers (records,
// count) through the hand-over, as many as the search kept; a failed search
// delivers (null, 0). Frees its buffer after the hand-over returns.
void SearchWorker(const std::shared_ptr<SearchHandOver>& handOver, const SearchFunction& search,
                  const std::optional<std::string>& localAddress, std::uint32_t recordBound);

// Starts SearchWorker on a detached thread of its own; false when no thread
// could be started (then nothing runs).
bool StartSearchWorker(std::shared_ptr<SearchHandOver> handOver, SearchFunction search,
                       std::optional<std::string> localAddress, std::uint32_t recordBound);

// Search threads that have not finished yet. The process must not tear down
// the engine under a running one.
int RunningSearchWorkers();

// Waits until no search thread runs or the timeout passes; true when none runs.
bool WaitForSearchWorkers(std::chrono::milliseconds timeout);

} // namespace ostrell
