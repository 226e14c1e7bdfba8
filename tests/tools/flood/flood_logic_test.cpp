// ostrell-flood's logic without a network: what each kind of junk looks like
// to the engine's acceptance test, the share of forged replies, and the bounds
// of the command line.
#include "discovery/datagrams.h"
#include "flood_mix.h"
#include "flood_options.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace ostrell::flood {
namespace {

TEST(FloodMix, OnlyForgedRepliesPassTheAcceptanceTestAndEachHasItsOwnMac)
{
    // Of 20000 draws a share of 100 in 1000 is 2000 forged replies; the other 18000 make 4500 for
    // each of the four remaining kinds. The tolerances below are set around these two numbers.
    FloodMix mix(7, 100);
    std::array<int, kJunkKinds> seen{};
    std::set<std::string> forgedMacs;
    for (int i = 0; i < 20000; ++i) {
        JunkKind kind{};
        const auto datagram = mix.Next(kind);
        ++seen[static_cast<std::size_t>(kind)];
        switch (kind) {
        case JunkKind::Empty:
            EXPECT_TRUE(datagram.empty());
            break;
        case JunkKind::WrongSize:
            EXPECT_NE(datagram.size(), kSearchReplySize);
            EXPECT_GE(datagram.size(), 1u);
            EXPECT_LE(datagram.size(), kMaxJunkSize);
            break;
        case JunkKind::WrongMagic:
        case JunkKind::WrongCommand:
            EXPECT_EQ(datagram.size(), kSearchReplySize);
            EXPECT_FALSE(IsSearchReply(datagram));
            break;
        case JunkKind::ForgedReply: {
            const auto reply = ParseSearchReply(datagram);
            // ASSERT rather than EXPECT, since the next line dereferences the reply; a failure
            // leaves the test here.
            ASSERT_TRUE(reply.has_value());
            forgedMacs.insert(reply->MacAddress());
            break;
        }
        }
        // Holds for all four other kinds, so it also covers Empty and WrongSize, whose cases above
        // look at the size alone.
        if (kind != JunkKind::ForgedReply) {
            EXPECT_FALSE(IsSearchReply(datagram));
        }
    }
    // 10 % forged, the rest in four equal shares: every kind shows up often.
    EXPECT_NEAR(seen[static_cast<std::size_t>(JunkKind::ForgedReply)], 2000, 300);
    for (const JunkKind kind :
         {JunkKind::Empty, JunkKind::WrongSize, JunkKind::WrongMagic, JunkKind::WrongCommand}) {
        EXPECT_NEAR(seen[static_cast<std::size_t>(kind)], 4500, 400);
    }
    // The set drops duplicates, so its size equals the number of forged replies only when no MAC
    // address came twice.
    EXPECT_EQ(forgedMacs.size(),
              static_cast<std::size_t>(seen[static_cast<std::size_t>(JunkKind::ForgedReply)]));
}

// One command line, without the program's name, and whether the parser should take it.
struct OptionsCase
{
    std::vector<std::string> arguments;
    bool valid;
};

class FloodOptionsTest : public ::testing::TestWithParam<OptionsCase>
{};

TEST_P(FloodOptionsTest, BoundsAreEnforced)
{
    const ParsedFloodOptions parsed = ParseFloodOptions(GetParam().arguments);
    // Checked together with the next line, this ties the two results to each other: options
    // without an error, or an error without options. The error text is printed when the
    // expectation fails.
    EXPECT_EQ(parsed.options.has_value(), GetParam().valid) << parsed.error;
    EXPECT_EQ(parsed.error.empty(), GetParam().valid);
}

// The largest count passes and one more fails, which pins the limit as inclusive. "-1" must be
// refused, not wrapped round to a large unsigned number, and 1001 is just past a whole in per
// mille. The last two rows are a key without its value and an unknown key.
INSTANTIATE_TEST_SUITE_P(
    Table, FloodOptionsTest,
    ::testing::Values(OptionsCase{{}, true},
                      OptionsCase{{"--to", "198.18.1.1", "--seconds", "60", "--rate", "50000"},
                                  true},
                      OptionsCase{{"--count", std::to_string(kMaxCount)}, true},
                      OptionsCase{{"--count", std::to_string(kMaxCount + 1)}, false},
                      OptionsCase{{"--seconds", std::to_string(kMaxSeconds + 1)}, false},
                      OptionsCase{{"--seconds", "-1"}, false},
                      OptionsCase{{"--forged-per-mille", "1001"}, false},
                      OptionsCase{{"--to", "not-an-address"}, false},
                      OptionsCase{{"--count"}, false}, OptionsCase{{"--flood-forever"}, false}));

TEST(FloodOptions, DefaultsAreBounded)
{
    const ParsedFloodOptions parsed = ParseFloodOptions({});
    ASSERT_TRUE(parsed.options.has_value());
    EXPECT_GT(parsed.options->count, 0u);
    EXPECT_LE(parsed.options->count, kMaxCount);
    EXPECT_GT(parsed.options->seconds, 0u);
    EXPECT_LE(parsed.options->seconds, kMaxSeconds);
    EXPECT_EQ(parsed.options->destination, 0xFFFFFFFFu);
}

} // namespace
} // namespace ostrell::flood
