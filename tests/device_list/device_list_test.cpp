#include "device_fixtures.h"
#include "device_list/device_list.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

using test::MakeDevice;

// IP address and MAC both differ between these four, so none of them can be matched to another's
// row.
const DeviceInfo kA = MakeDevice("a", "198.18.1.10", "00:00:00:00:00:0A");
const DeviceInfo kB = MakeDevice("b", "198.18.1.11", "00:00:00:00:00:0B");
const DeviceInfo kC = MakeDevice("c", "198.18.1.12", "00:00:00:00:00:0C");
const DeviceInfo kD = MakeDevice("d", "198.18.1.13", "00:00:00:00:00:0D");

// Rows as "number name state" for compact expectations.
std::vector<std::string> Rows(const DeviceList& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        // Indexed by the numeric value of the row state, so the names must stand in the order of
        // the enumeration.
        static const char* const kStates[] = {"Current", "New", "Stale"};
        rows.push_back(list.cell(row, Column::Number) + " " + list.cell(row, Column::DeviceName) +
                       " " + kStates[static_cast<int>(list.state(row))]);
    }
    return rows;
}

// A new fixture object is made for each test, so the list and the search count start empty every
// time.
class DeviceListTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(LangSwitch(kLanguageEnglish)); }

    // One search as the window runs it: the pass, then the merges in answer order.
    void Search(const std::vector<DeviceInfo>& answers)
    {
        // This must come before the merges: it turns the old rows stale, and a merge then brings
        // back those that still answer.
        list.BeginSearch();
        for (const DeviceInfo& device : answers) {
            list.MergeDevice(device, successfulSearches > 0);
        }
        // Counted after the loop, so all answers of one search get the same flag. A search without
        // answers is not counted, and the next one is still treated as the first.
        if (!answers.empty()) {
            ++successfulSearches;
        }
    }

    DeviceList list;
    int successfulSearches = 0;
};

TEST_F(DeviceListTest, MergesAcrossThreeSearches)
{
    Search({kA, kB, kC});
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 a Current", "2 b Current", "3 c Current"}));

    // c and a return to Current in their old rows whatever the answer order. b stays stale, and d
    // is appended as New because an earlier search had answers.
    Search({kC, kD, kA});
    EXPECT_EQ(Rows(list),
              (std::vector<std::string>{"1 a Current", "2 b Stale", "3 c Current", "4 d New"}));
    EXPECT_EQ(list.stateColour(1), (RowColour{128, 128, 128}));
    EXPECT_EQ(list.stateColour(3), (RowColour{255, 0, 0}));
    EXPECT_EQ(list.stateColour(0), (RowColour{0, 0, 0}));

    // Pressing Search a third time: the grey row goes, the rest turn grey and
    // are renumbered before any answer arrives.
    list.BeginSearch();
    // The New state lasts for one search only: d turns stale like the others. With b gone, c and d
    // move from numbers 3 and 4 to 2 and 3.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 a Stale", "2 c Stale", "3 d Stale"}));
    list.MergeDevice(kD, true);
    list.MergeDevice(kA, true);
    // d already has a row, so its answer makes it Current and not New again.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 a Current", "2 c Stale", "3 d Current"}));
}

TEST_F(DeviceListTest, FirstSearchWithoutAnswersKeepsLaterRowsBlack)
{
    Search({});
    EXPECT_EQ(list.rowCount(), 0);
    // The empty search left the count at 0, so these rows are appended with the flag off and start
    // as Current.
    Search({kA, kB});
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 a Current", "2 b Current"}));
}

TEST_F(DeviceListTest, DeviceWithNewNameButSameIpAndMacKeepsItsRow)
{
    Search({kA});
    DeviceInfo renamed = kA;
    // Neither the name nor the gateway takes part in the match, so this answer confirms the
    // existing row.
    renamed.SetDeviceNameBytes("renamed");
    renamed.SetDefaultGateway("198.18.1.254");
    Search({renamed});
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.state(0), RowState::Current);
    EXPECT_EQ(list.cell(0, Column::DeviceName), "a");
    EXPECT_EQ(list.cell(0, Column::DefaultGateway), "198.18.1.1");
    // A match changes the row's state but leaves its stored record as it was first merged,
    // including the old name and gateway.
    EXPECT_EQ(list.entry(0).device, kA);
}

TEST_F(DeviceListTest, DeviceWithNewIpGetsANewRowAndItsOldRowGoesLater)
{
    Search({kA});
    DeviceInfo moved = kA;
    moved.SetIpAddress("198.18.1.99");
    // The MAC is the same but the IP address is not, so no row matches. Both addresses stay
    // visible for one search, the old one as stale.
    Search({moved});
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 a Stale", "2 a New"}));
    Search({moved});
    // The next search removes the stale row first, and the moved device's row then becomes number
    // 1 and is confirmed.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 a Current"}));
    EXPECT_EQ(list.cell(0, Column::IpAddress), "198.18.1.99");
}

TEST_F(DeviceListTest, MergeMatchesIpAndMacExactly)
{
    Search({kA});
    DeviceInfo upperMac = kA;
    upperMac.SetMacAddress("00:00:00:00:00:0a"); // differs in letter case only
    // MergeDevice returns the index of the row it used: 1 for the row appended here, 0 for the
    // existing row matched on the next line.
    EXPECT_EQ(list.MergeDevice(upperMac, true), 1);
    EXPECT_EQ(list.MergeDevice(kA, true), 0);
}

TEST_F(DeviceListTest, SortingMovesNumbersAndStatesWithTheirRows)
{
    Search({MakeDevice("x", "10.0.0.10", "m1"), MakeDevice("y", "10.0.0.2", "m2"),
            MakeDevice("z", "10.0.0.9", "m3")});
    // The return value tells whether the sort is now ascending. The order 2, 9, 10 is by address
    // value, and each number travels with its row.
    EXPECT_TRUE(list.SortByHeaderClick(Column::IpAddress));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"2 y Current", "3 z Current", "1 x Current"}));
    // A second click on the same column turns the direction round.
    EXPECT_FALSE(list.SortByHeaderClick(Column::IpAddress));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 x Current", "3 z Current", "2 y Current"}));
    // Another column keeps the last direction.
    EXPECT_FALSE(list.SortByHeaderClick(Column::DeviceName));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"3 z Current", "2 y Current", "1 x Current"}));
    EXPECT_EQ(list.sortState().column(), Column::DeviceName);
    EXPECT_FALSE(list.sortState().ascending());
}

TEST_F(DeviceListTest, SortByNumberPutsTwelveAfterNine)
{
    std::vector<DeviceInfo> devices;
    for (int i = 1; i <= 12; ++i) {
        devices.push_back(MakeDevice("d" + std::to_string(i), "10.0.0." + std::to_string(30 - i),
                                     "mac" + std::to_string(i)));
    }
    Search(devices);
    list.SortByColumn(Column::IpAddress, true); // scrambles the numbers
    // Compared as text, 10, 11 and 12 would come right after 1. Twelve rows are enough to show the
    // difference.
    list.SortByColumn(Column::Number, true);
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(list.cell(row, Column::Number), std::to_string(row + 1));
    }
}

TEST_F(DeviceListTest, NewRowsKeepTheirPlacesAndColourWhileOthersSort)
{
    Search({MakeDevice("x", "10.0.0.10", "m1"), MakeDevice("y", "10.0.0.5", "m2")});
    // The flag alone makes the difference between these two rows: n is appended as New, w as
    // Current.
    list.MergeDevice(MakeDevice("n", "10.0.0.1", "m3"), true);
    list.MergeDevice(MakeDevice("w", "10.0.0.2", "m4"), false);
    list.SortByColumn(Column::IpAddress, true);
    // By address n would be first, but as a New row it keeps row 2. The others share the remaining
    // rows in order: w with .2, y with .5 and x with .10.
    EXPECT_EQ(Rows(list),
              (std::vector<std::string>{"4 w Current", "2 y Current", "3 n New", "1 x Current"}));
    EXPECT_EQ(list.stateColour(2), (RowColour{255, 0, 0}));
}

TEST_F(DeviceListTest, WholeResultMergesAsOneDeviceAtATimeAcrossSortsAndRemovals)
{
    // The same history twice: results merged whole, and device by device.
    const DeviceInfo moved = MakeDevice("b", "198.18.1.99", "00:00:00:00:00:0B");
    // The second result names d twice and the last names b twice, so a row added earlier in the
    // same result must be found again. The third moves b to another address.
    const std::vector<std::vector<DeviceInfo>> results = {
        {kA, kB, kC}, {kC, kD, kA, kD}, {kD, moved, kA}, {kB, kB, kC}};
    DeviceList whole;
    DeviceList single;
    bool anyBefore = false;
    for (const auto& result : results) {
        for (DeviceList* each : {&whole, &single}) {
            each->BeginSearch();
            // Sorting before the merge puts rows in other places than those they were appended in,
            // so a lookup kept from an earlier search would point at the wrong row.
            each->SortByColumn(Column::DeviceName, false); // rows move, so row indices must follow
        }
        whole.MergeDevices(result, anyBefore);
        for (const DeviceInfo& device : result) {
            single.MergeDevice(device, anyBefore);
        }
        // Set after both lists have merged, so the first result is merged with the flag off and
        // the later ones with it on.
        anyBefore = true;
        EXPECT_EQ(Rows(whole), Rows(single));
        for (int row = 0; row < whole.rowCount(); ++row) {
            // Two rows can share the name b while holding different addresses, which the row words
            // do not show.
            EXPECT_EQ(whole.cell(row, Column::IpAddress), single.cell(row, Column::IpAddress));
        }
    }
    // The second b of the last result confirms the row its first one added.
    EXPECT_EQ(Rows(whole), (std::vector<std::string>{"1 d Stale", "3 b Stale", "2 a Stale",
                                                     "4 b Current", "5 c New"}));
}

TEST_F(DeviceListTest, ModifiableDevicesSkipsStaleRowsAndKeepsListOrder)
{
    Search({kA, kB, kC});
    Search({kA, kC});
    // The rows are asked for from last to first, but the devices come back in list order. b did
    // not answer the second search, so it is left out.
    EXPECT_EQ(list.ModifiableDevices({2, 1, 0}), (std::vector<DeviceInfo>{kA, kC}));
    EXPECT_TRUE(list.ModifiableDevices({1}).empty());
}

// Records the notifications a view model would turn into its own signals.
class RecordingObserver : public DeviceListObserver
{
public:
    void BeforeRowsRemoved(int first, int last) override { Log("remove", first, last); }
    void AfterRowsRemoved() override { events.push_back("removed"); }
    void BeforeRowsAppended(int first, int last) override { Log("append", first, last); }
    void AfterRowsAppended() override { events.push_back("appended"); }
    void RowsChanged(int first, int last) override { Log("changed", first, last); }
    void BeforeRowsReordered() override { events.push_back("reorder"); }
    // The former rows are written out one by one, so a test checks the whole reordering and not
    // just that one took place.
    void AfterRowsReordered(const std::vector<int>& formerRow) override
    {
        std::string text = "reordered";
        for (const int former : formerRow) {
            text += " " + std::to_string(former);
        }
        events.push_back(text);
    }

    std::vector<std::string> events;

private:
    void Log(const char* what, int first, int last)
    {
        events.push_back(std::string(what) + " " + std::to_string(first) + "-" +
                         std::to_string(last));
    }
};

TEST_F(DeviceListTest, ReportsEveryChangeToItsObserver)
{
    RecordingObserver observer;
    // The list holds a pointer to a local object that dies before the fixture's list does, which
    // is why the test detaches it at the end.
    list.SetObserver(&observer);
    Search({kA, kB, kC, kD});
    Search({kA, kD});
    // Drops the notices of the two preparing searches, after which b and c are stale and sit in
    // rows 1 and 2.
    observer.events.clear();

    list.BeginSearch(); // b and c, neighbours, go in one removal
    list.MergeDevice(kD, true);
    list.SortByColumn(Column::DeviceName, false);
    // The removal is followed by one change over both remaining rows as they turn stale. d, now in
    // row 1, is then confirmed with a change of its own, and the sort swaps the two rows.
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"remove 1-2", "removed", "changed 0-1", "changed 1-1",
                                        "reorder", "reordered 1 0"}));
    list.SetObserver(nullptr);
}

TEST_F(DeviceListTest, WholeResultIsOneAppendAndOneChange)
{
    Search({kA, kB});
    RecordingObserver observer;
    list.SetObserver(&observer);
    list.BeginSearch();
    // Cleared after BeginSearch, so only the notices of the merge itself are compared.
    observer.events.clear();
    list.MergeDevices(std::vector<DeviceInfo>{kC, kB, kD, kA}, true);
    // c and d come between the answers of known devices, yet they are appended together as rows 2
    // and 3. The confirmed rows 0 and 1 follow as one range, although b answered before a.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"append 2-3", "appended", "changed 0-1"}));
    list.SetObserver(nullptr);
}

// Sites list up to a bound of rows: devices beyond it get none, listed rows
// are still confirmed, and the merge says how many devices it left out.
TEST_F(DeviceListTest, MergesAppendNoRowBeyondTheRowBound)
{
    struct Case
    {
        const char* what;
        int bound;
        std::vector<DeviceInfo> listed; // by an earlier search
        std::vector<DeviceInfo> merged;
        std::vector<std::string> rows;
        std::size_t leftOut;
    };
    const std::vector<Case> cases = {
        {"room for all", 4, {kA}, {kB, kA, kC}, {"1 a Current", "2 b New", "3 c New"}, 0},
        {"the first to come get the room left",
         3,
         {kA, kB},
         {kA, kC, kD, MakeDevice("e", "198.18.1.14", "00:00:00:00:00:0E")},
         {"1 a Current", "2 b Stale", "3 c New"},
         2},
        {"a repeat of a device left out counts once", 1, {}, {kA, kB, kB}, {"1 a Current"}, 1},
        {"a bound below the rows listed keeps them and confirms them",
         1,
         {kA, kB},
         {kC, kB},
         {"1 a Stale", "2 b Current"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceList bounded;
        bounded.MergeDevices(c.listed, false);
        bounded.BeginSearch();
        bounded.SetRowBound(c.bound);
        EXPECT_EQ(bounded.MergeDevices(c.merged, !c.listed.empty()), c.leftOut);
        EXPECT_EQ(Rows(bounded), c.rows);
    }
    DeviceList full;
    full.SetRowBound(1);
    EXPECT_EQ(full.MergeDevice(kA, false), 0);
    EXPECT_EQ(full.MergeDevice(kB, false), -1);
    EXPECT_EQ(full.MergeDevice(kA, false), 0) << "a listed device is still confirmed";
    EXPECT_EQ(full.rowCount(), 1);
}

} // namespace
} // namespace ostrell
