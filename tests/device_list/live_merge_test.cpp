// The list a search leaves when its devices go in while it runs, batch by
// batch, and its result at the end, against the list one merge of the whole
// result leaves: for random histories, arrival orders, repeats, stale rows,
// MAC conflicts, sorted and unsorted lists.
#include "device_fixtures.h"
#include "device_list/device_list.h"
#include "device_list/live_merge.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "list_row_texts.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace ostrell {
namespace {

using test::ListRowTexts;
using test::MakeDevice;

class RandomSearches
{
public:
    explicit RandomSearches(unsigned seed) : m_random(seed) {}

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    // A few IPs and MACs shared among devices: the same row key twice in one
    // result (a repeat), address conflicts, names that differ for one key.
    FoundDevice Device()
    {
        const std::string mac = "00:00:00:00:00:0" + std::to_string(Below(8));
        const std::string ip =
            "198.18." + std::to_string(1 + Below(2)) + "." + std::to_string(10 + Below(6));
        FoundDevice found{MakeDevice("dev" + std::to_string(Below(3)), ip, mac), {}, false};
        static const ReplyArrival kArrivals[] = {{}, {0xC6120101, 24}, {0xC6120201, 24}};
        found.arrival = kArrivals[Below(3)];
        found.macConflict = Below(6) == 0;
        return found;
    }

    std::vector<FoundDevice> Result()
    {
        std::vector<FoundDevice> found;
        for (int count = Below(10); count > 0; --count) {
            // Now and then a device exactly as an earlier one of the result.
            found.push_back(
                !found.empty() && Below(5) == 0
                    ? found[static_cast<std::size_t>(Below(static_cast<int>(found.size())))]
                    : Device());
        }
        return found;
    }

    void MaybeSort(DeviceList& list, int choice)
    {
        if (choice > 0) {
            list.SortByColumn(kColumns[static_cast<std::size_t>(choice % kColumnCount)].column,
                              choice % 2 == 0);
        }
    }

private:
    std::mt19937 m_random;
};

class LiveMergeMatchesOnePass : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override { ASSERT_TRUE(LangSwitch(kLanguageEnglish)); }
};

TEST_P(LiveMergeMatchesOnePass, ForRandomHistories)
{
    const unsigned seed = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomSearches random(seed);
    DeviceList history;
    int successfulSearches = 0;
    for (int search = 0; search < 8; ++search) {
        SCOPED_TRACE(testing::Message() << "search " << search);
        const std::vector<FoundDevice> found = random.Result();
        const int sort = random.Below(3) == 0 ? 0 : 1 + random.Below(2 * kColumnCount);

        DeviceList onePass = history;
        onePass.BeginSearch();
        random.MaybeSort(onePass, sort);
        if (!found.empty()) {
            onePass.MergeFound(found, successfulSearches > 0);
        }

        DeviceList live = history;
        live.BeginSearch();
        random.MaybeSort(live, sort);
        LiveMerge merge;
        merge.Start();
        // The devices as the engine tells them, in batches of random sizes
        // (empty ones too: a timer tick with nothing new).
        for (std::size_t next = 0; next < found.size();) {
            const std::size_t size =
                std::min(found.size() - next, static_cast<std::size_t>(random.Below(4)));
            std::vector<FoundDevice> batch(found.begin() + static_cast<std::ptrdiff_t>(next),
                                           found.begin() +
                                               static_cast<std::ptrdiff_t>(next + size));
            // The sink knows nothing of conflicts yet.
            for (FoundDevice& device : batch) {
                device.macConflict = false;
            }
            merge.MergeBatch(live, batch, successfulSearches > 0);
            next += size;
        }
        merge.Finish(live, found, successfulSearches > 0);

        ASSERT_EQ(ListRowTexts(live), ListRowTexts(onePass));
        history = onePass;
        if (!found.empty()) {
            ++successfulSearches;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LiveMergeMatchesOnePass, ::testing::Range(1u, 61u));

TEST(LiveMerge, ResultBeyondTheBatchesGoesInAtTheEnd)
{
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    // The window's last batch may still be queued when the result comes: the
    // result's remaining devices are merged then, conflicts marked on all.
    const FoundDevice a{MakeDevice("a", "198.18.1.10", "00:00:00:00:00:0A"), {}, false};
    const FoundDevice b{MakeDevice("b", "198.18.1.11", "00:00:00:00:00:0B"), {}, true};
    DeviceList live;
    LiveMerge merge;
    merge.Start();
    merge.MergeBatch(live, std::vector<FoundDevice>{a}, false);
    EXPECT_EQ(live.rowCount(), 1);
    merge.Finish(live, std::vector<FoundDevice>{a, b}, false);
    ASSERT_EQ(live.rowCount(), 2);
    EXPECT_FALSE(live.HasMacConflict(0));
    EXPECT_TRUE(live.HasMacConflict(1));
}

} // namespace
} // namespace ostrell
