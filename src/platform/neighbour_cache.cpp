// The flush rule, the same on every system.
#include "platform/neighbour_cache.h"

#include <atomic>

namespace ostrell::platform {

FlushAction DecideNeighbourFlush(bool privileged, bool flushInFlight, bool interfaceKnown)
{
    if (!privileged) {
        return FlushAction::SkipUnprivileged;
    }
    if (!interfaceKnown) {
        return FlushAction::SkipNoInterface;
    }
    return flushInFlight ? FlushAction::SkipInFlight : FlushAction::Run;
}

namespace {

// One flag for the whole process: FlushTurn holds no state, so a turn taken through one object can
// be given back through another.
std::atomic<bool> g_flushInFlight{false};

} // namespace

bool FlushTurn::TryBegin()
{
    bool expected = false;
    // The test and the set are one step: of two threads that both saw no flush running, one gets
    // true.
    return g_flushInFlight.compare_exchange_strong(expected, true);
}

void FlushTurn::End()
{
    g_flushInFlight.store(false);
}

bool FlushTurn::InFlight() const
{
    return g_flushInFlight.load();
}

} // namespace ostrell::platform
