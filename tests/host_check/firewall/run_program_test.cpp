// The firewall tools' runner: output beyond the limit is left out, and said
// to be, so that a cut listing is never read as a whole one.
#include "host_check/firewall/run_program.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell::platform {
namespace {

TEST(RunProgramTest, SaysWhenTheOutputWasLongerThanTheLimit)
{
    struct Case
    {
        std::vector<std::string> argv;
        std::size_t limit;
        std::size_t outSize;
        bool outCut;
    };
    const Case cases[] = {
        {{"head", "-c", "100", "/dev/zero"}, 10, 10, true},
        {{"head", "-c", "100", "/dev/zero"}, 100, 100, false},
        {{"head", "-c", "100000", "/dev/zero"}, 65536, 65536, true},
        // Only standard output is the listing.
        {{"sh", "-c", "head -c 100 /dev/zero >&2"}, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back() + " limit " + std::to_string(c.limit));
        const ProgramRun run = RunProgram(c.argv, std::chrono::seconds(10), c.limit);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out.size(), c.outSize);
        EXPECT_EQ(run.outCut, c.outCut);
    }
}

} // namespace
} // namespace ostrell::platform
