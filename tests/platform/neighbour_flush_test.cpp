// When a search flushes the neighbour cache: never with a password prompt,
// never two flushes at once.
#include "platform/neighbour_cache.h"

#include <gtest/gtest.h>

namespace ostrell::platform {
namespace {

// The third row has neither privilege nor a free turn and expects SkipUnprivileged, so privilege
// is judged before a running flush.
TEST(NeighbourFlushDecision, RunsOnlyWhenPrivilegedIdleAndTheInterfaceIsKnown)
{
    struct Case
    {
        bool privileged;
        bool inFlight;
        bool interfaceKnown;
        FlushAction action;
    };
    const Case cases[] = {
        {true, false, true, FlushAction::Run},
        {false, false, true, FlushAction::SkipUnprivileged},
        {false, true, true, FlushAction::SkipUnprivileged},
        {true, true, true, FlushAction::SkipInFlight},
        {true, false, false, FlushAction::SkipNoInterface},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideNeighbourFlush(c.privileged, c.inFlight, c.interfaceKnown), c.action)
            << c.privileged << c.inFlight << c.interfaceKnown;
    }
}

TEST(NeighbourFlushTurn, OneFlushAtATime)
{
    // The turn is shared, not held per object: once first has begun, second reports a flush in
    // flight and cannot begin its own until first ends.
    FlushTurn first;
    FlushTurn second;
    ASSERT_FALSE(first.InFlight());
    EXPECT_TRUE(first.TryBegin());
    EXPECT_TRUE(second.InFlight());
    EXPECT_FALSE(second.TryBegin());
    first.End();
    EXPECT_FALSE(second.InFlight());
    EXPECT_TRUE(second.TryBegin());
    // Giving the turn back matters because it is shared: left held, the opening check would fail
    // if the tests were repeated in one process.
    second.End();
}

} // namespace
} // namespace ostrell::platform
