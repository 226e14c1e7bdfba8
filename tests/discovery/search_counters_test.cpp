// The reasons a search gives for every datagram it passed over, and where it
// counts them: the reply check, the store's verdicts, the per-interface tally.
#include "discovery/datagrams.h"
#include "discovery/reply_store.h"
#include "discovery/search_counters.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace ostrell {
namespace {

// Follows a datagram's verdict through its stages: CheckSearchReply judges the raw bytes,
// ReplyStore::Take reports a failed check, a repeat or a full store as a DropReason, and
// ReceiveTally adds such verdicts up per interface. SearchCounters then sums the interface rows
// and the request rows. Each stage gets hand-built input, so no network is needed. In the store
// test the order of steps matters, because a verdict depends on what was kept before.
TEST(SearchCounters, ReplyCheckNamesTheFirstPartThatFails)
{
    const auto good = BuildSearchReply(DeviceInfo{});
    const auto request = BuildSearchRequest();
    std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
    auto wrongCommand = good;
    wrongCommand[4] = 0x01;
    auto wrongMagic = good;
    wrongMagic[3] = 'X';
    // With both parts broken, the expected WrongMagic shows that the magic is judged before the
    // command. Byte 0 is changed here and byte 3 in wrongMagic, so the comparison has to cover
    // both.
    auto wrongBoth = wrongCommand;
    wrongBoth[0] = 'X';
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ReplyCheck check;
    };
    const Case cases[] = {
        {"a reply", {good.begin(), good.end()}, ReplyCheck::Reply},
        {"empty", {}, ReplyCheck::WrongSize},
        {"one byte short", shorter, ReplyCheck::WrongSize},
        {"the request", {request.begin(), request.end()}, ReplyCheck::WrongSize},
        {"wrong magic", {wrongMagic.begin(), wrongMagic.end()}, ReplyCheck::WrongMagic},
        {"wrong magic and command", {wrongBoth.begin(), wrongBoth.end()}, ReplyCheck::WrongMagic},
        {"wrong command", {wrongCommand.begin(), wrongCommand.end()}, ReplyCheck::WrongCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckSearchReply(c.bytes), c.check);
        EXPECT_EQ(IsSearchReply(c.bytes), c.check == ReplyCheck::Reply);
    }
}

TEST(SearchCounters, StoreSaysWhyItKeptNothing)
{
    const auto reply = [](const char* mac) {
        DeviceInfo info;
        info.SetMacAddress(mac);
        return BuildSearchReply(info);
    };
    auto wrongMagic = reply("m9");
    wrongMagic[0] = 'X';
    auto wrongCommand = reply("m9");
    wrongCommand[4] = 0x01;
    struct Step
    {
        SearchReplyDatagram bytes;
        bool kept;
        std::optional<DropReason> dropped;
    };
    // m1 and m2 fill the bound of 2. A MAC turned away is not remembered, so m3's second try is
    // again OverBound and not a repeat. The two malformed datagrams arrive when the store is full
    // and still get their own reasons, so the reply check comes before the bound.
    const Step steps[] = {
        {reply("m1"), true, std::nullopt},
        {reply("m1"), false, DropReason::RepeatOfKept},
        {reply("m2"), true, std::nullopt},
        {reply("m3"), false, DropReason::OverBound},
        {reply("m3"), false, DropReason::OverBound},
        {wrongMagic, false, DropReason::WrongMagic},
        {wrongCommand, false, DropReason::WrongCommand},
    };
    ReplyStore store(2);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const ReplyStore::Taken taken = store.Take(steps[i].bytes, {});
        EXPECT_EQ(taken.kept != nullptr, steps[i].kept);
        EXPECT_EQ(taken.dropped, steps[i].dropped);
    }
    EXPECT_EQ(store.Replies().size(), 2u);
}

TEST(SearchCounters, TallyCountsPerInterfaceTheSearchedOnesFirst)
{
    // Two addresses of interface 3 (eth0 and eth0:1) are one interface.
    ReceiveTally tally({3, 3, 5});
    tally.Keep(3);
    tally.Drop(3, DropReason::RepeatOfKept);
    tally.Drop(0, DropReason::WrongSize); // the system did not say where: the first
    tally.Keep(5);
    // Interface 1 is not among those given to the constructor; it gets a row of its own behind the
    // searched ones.
    tally.Drop(1, DropReason::OtherInterface);
    tally.Drop(3, DropReason::WrongMagic);
    const std::vector<ReceiveCounts> counts = tally.Take();
    ASSERT_EQ(counts.size(), 3u);

    EXPECT_EQ(counts[0].index, 3u);
    EXPECT_TRUE(counts[0].searched);
    // One kept and three dropped make four; the WrongSize drop reported for index 0 is among them.
    EXPECT_EQ(counts[0].received, 4u);
    EXPECT_EQ(counts[0].kept, 1u);
    EXPECT_EQ(counts[0].Dropped(DropReason::RepeatOfKept), 1u);
    EXPECT_EQ(counts[0].Dropped(DropReason::WrongSize), 1u);
    EXPECT_EQ(counts[0].Dropped(DropReason::WrongMagic), 1u);
    EXPECT_EQ(counts[0].DroppedInAll(), 3u);

    EXPECT_EQ(counts[1].index, 5u);
    EXPECT_EQ(counts[1].received, 1u);
    EXPECT_EQ(counts[1].kept, 1u);

    EXPECT_EQ(counts[2].index, 1u);
    EXPECT_FALSE(counts[2].searched);
    EXPECT_EQ(counts[2].Dropped(DropReason::OtherInterface), 1u);

    // The sums include the interface that was not searched: received is 4 + 1 + 1 = 6, kept is 1 +
    // 1 + 0 = 2.
    const SearchCounters all{{{1, 2, 0}, {2, 1, 1}}, counts};
    EXPECT_EQ(all.RequestsSent(), 3u);
    EXPECT_EQ(all.RequestsRefused(), 1u);
    EXPECT_EQ(all.Received(), 6u);
    EXPECT_EQ(all.Kept(), 2u);
}

} // namespace
} // namespace ostrell
