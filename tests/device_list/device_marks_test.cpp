// The address marks worked out from listed devices, their texts in both
// languages, and the list keeping them in step with its rows.
#include "device_fixtures.h"
#include "device_list/device_list.h"
#include "device_list/device_marks.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "platform/ipv4_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

using test::MakeDevice;

// The parse result is used without a check, so the address must be a valid IPv4 text.
ReplyArrival On(const std::string& address, int prefixLength)
{
    return {*platform::ParseIpv4Text(address), prefixLength};
}

const ReplyArrival kSegmentA = On("198.18.1.1", 24);

struct MarksCase
{
    const char* what;
    // Each device gives its address, its MAC, where its reply arrived and whether it answered the
    // latest search.
    std::vector<MarkedDevice> devices;
    // One set of marks for each device, in the same order; a device without marks needs an empty
    // set.
    std::vector<DeviceMarks> expected;
};

// The mark holds its values as text, the receiving address and then the prefix length, and the
// sentence is made from them later.
DeviceMark WrongSubnet(const std::string& address, const std::string& prefix)
{
    return {MarkKind::WrongSubnet, {address, prefix}};
}

// The other holders are one text, already joined with commas.
DeviceMark Conflict(const std::string& others)
{
    return {MarkKind::AddressConflict, {others}};
}

TEST(AddressMarks, MarkWrongSubnetsAndSharedAddresses)
{
    const std::vector<MarksCase> cases = {
        {"on the subnet", {{"198.18.1.10", "m1", kSegmentA, true}}, {{}}},
        {"outside the subnet",
         {{"192.168.80.218", "m1", kSegmentA, true}},
         {{WrongSubnet("198.18.1.1", "24")}}},
        {"a wider prefix takes it in", {{"198.18.7.9", "m1", On("198.18.1.1", 16), true}}, {{}}},
        {"no address at all is outside",
         {{"", "m1", kSegmentA, true}},
         {{WrongSubnet("198.18.1.1", "24")}}},
        {"arrival unknown", {{"192.168.80.218", "m1", {}, true}}, {{}}},
        {"two share an address",
         {{"198.18.1.10", "m1", kSegmentA, true}, {"198.18.1.10", "m2", kSegmentA, true}},
         {{Conflict("m2")}, {Conflict("m1")}}},
        {"three share one, each names the others",
         {{"198.18.1.10", "m1", kSegmentA, true},
          {"198.18.1.11", "m2", kSegmentA, true},
          {"198.18.1.10", "m3", kSegmentA, true},
          {"198.18.1.10", "m4", kSegmentA, true}},
         {{Conflict("m3, m4")}, {}, {Conflict("m1, m4")}, {Conflict("m1, m3")}}},
        {"a device that did not answer conflicts with nobody",
         {{"198.18.1.10", "m1", kSegmentA, true}, {"198.18.1.10", "m2", kSegmentA, false}},
         {{}, {}}},
        {"the same MAC twice is one device",
         {{"198.18.1.10", "m1", kSegmentA, true}, {"198.18.1.10", "m1", kSegmentA, true}},
         {{}, {}}},
        {"0.0.0.0 is no address to share",
         {{"0.0.0.0", "m1", {}, true}, {"0.0.0.0", "m2", {}, true}},
         {{}, {}}},
        {"both marks, in kind order",
         {{"10.0.0.5", "m1", kSegmentA, true}, {"10.0.0.5", "m2", {}, true}},
         {{WrongSubnet("198.18.1.1", "24"), Conflict("m2")}, {Conflict("m1")}}},
    };
    for (const MarksCase& c : cases) {
        // Adds the case's words to any failure inside the loop.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddressMarks(c.devices), c.expected);
    }
}

TEST(AddressMarks, TextsInBothLanguagesNameTheirWords)
{
    // The language outlives this test, so it is remembered here and put back on the last line.
    const int before = LangIndex();
    const DeviceMarks marks = {WrongSubnet("198.18.1.1", "24"), Conflict("m2, m3")};
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    // The two sentences are joined by one line break, in the order of the marks, with none at the
    // end.
    EXPECT_EQ(MarksText(marks),
              "Not on the subnet of 198.18.1.1/24, the address it answered on: its web page is "
              "usually unreachable from here. Give it an address on this subnet.\n"
              "IP address conflict: m2, m3 answered with the same IP address.");
    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    // IP地址冲突：m2, m3 也以此IP地址应答。
    EXPECT_EQ(MarkText(marks[1]), "IP\xE5\x9C\xB0\xE5\x9D\x80\xE5\x86\xB2\xE7\xAA\x81\xEF\xBC\x9A"
                                  "m2, m3 \xE4\xB9\x9F\xE4\xBB\xA5\xE6\xAD\xA4"
                                  "IP\xE5\x9C\xB0\xE5\x9D\x80\xE5\xBA\x94\xE7\xAD\x94\xE3\x80\x82");
    // Only the inserted address and prefix are checked here, so the wording around them can change
    // freely.
    EXPECT_NE(MarkText(marks[0]).find("198.18.1.1/24"), std::string::npos);
    EXPECT_EQ(MarksText({}), "");
    LangSwitch(before);
}

TEST(AddressMarks, SetMarkKeepsKindOrderAndOneOfEach)
{
    DeviceMarks marks;
    SetMark(marks, Conflict("m2"));
    // Added second but placed first, because the order follows the kind of mark and not the order
    // of the calls.
    SetMark(marks, WrongSubnet("198.18.1.1", "24"));
    // A mark of the same kind is replaced, so m2 is gone and not joined with m3.
    SetMark(marks, Conflict("m3"));
    EXPECT_EQ(marks, (DeviceMarks{WrongSubnet("198.18.1.1", "24"), Conflict("m3")}));
    // The result tells whether there was a mark to remove, so the second call returns false and
    // changes nothing.
    EXPECT_TRUE(ClearMark(marks, MarkKind::WrongSubnet));
    EXPECT_FALSE(ClearMark(marks, MarkKind::WrongSubnet));
    EXPECT_EQ(marks, (DeviceMarks{Conflict("m3")}));
}

class CountingObserver : public DeviceListObserver
{
public:
    // Only changed ranges are kept; the other notices fall to the base class.
    void RowsChanged(int first, int last) override { changes.emplace_back(first, last); }
    std::vector<std::pair<int, int>> changes;
};

// The list keeps each row's arrival and marks: a conflict appears when the
// second holder answers, stays while both answer and goes when one stops.
TEST(DeviceListMarks, FollowTheRowsThroughSearches)
{
    DeviceList list;
    CountingObserver observer;
    list.SetObserver(&observer);
    const std::vector<DeviceInfo> first = {MakeDevice("a", "198.18.1.10", "m1"),
                                           MakeDevice("b", "10.1.2.3", "m2")};
    const std::vector<ReplyArrival> arrivals = {kSegmentA, kSegmentA};
    list.BeginSearch();
    list.MergeDevices(first, false, arrivals);
    EXPECT_EQ(list.entry(0).arrival, kSegmentA);
    EXPECT_TRUE(list.marks(0).empty());
    EXPECT_EQ(list.marks(1), (DeviceMarks{WrongSubnet("198.18.1.1", "24")}));

    list.BeginSearch();
    observer.changes.clear();
    const std::vector<DeviceInfo> second = {first[0], MakeDevice("c", "198.18.1.10", "m3")};
    list.MergeDevices(second, true, arrivals);
    EXPECT_EQ(list.marks(0), (DeviceMarks{Conflict("m3")}));
    EXPECT_EQ(list.marks(2), (DeviceMarks{Conflict("m1")}));
    // The stale row keeps its subnet mark; rows 0 and 2 are told of theirs,
    // each as a change of its own (row 1 did not change).
    EXPECT_EQ(list.marks(1), (DeviceMarks{WrongSubnet("198.18.1.1", "24")}));
    EXPECT_EQ(observer.changes, (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}}));

    list.BeginSearch();
    list.MergeDevice(first[0], true, On("198.18.11.1", 24));
    EXPECT_EQ(list.marks(0), (DeviceMarks{WrongSubnet("198.18.11.1", "24")}))
        << "the row takes the latest arrival, and m3 no longer answers";
    list.SetObserver(nullptr);
}

// A MAC in conflict marks every row of that MAC, whatever letter case the
// row shows it in: commands to any of them are refused alike.
TEST(DeviceListMarks, MacConflictMarksTheMacInAnyLetterCase)
{
    struct Case
    {
        const char* what;
        std::string listed;      // the row from an earlier search
        std::string conflicting; // the MAC the latest search heard twice
        bool marked;
    };
    // The last pair differs only in É against é. Just the letters A to Z are folded, so these stay
    // two different MACs.
    const std::vector<Case> cases = {
        {"the same text", "02:4F:53:00:00:00", "02:4F:53:00:00:00", true},
        {"lower case", "02:4F:53:00:00:00", "02:4f:53:00:00:00", true},
        {"upper case", "02:4f:53:00:00:0a", "02:4F:53:00:00:0A", true},
        {"another MAC", "02:4F:53:00:00:01", "02:4f:53:00:00:00", false},
        {"letters beyond ASCII stay apart", "02:4F:53:00:00:\xC3\x89", "02:4F:53:00:00:\xC3\xA9",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceList list;
        // Merged before any search has begun; the BeginSearch that follows turns this row stale.
        list.MergeDevice(MakeDevice("old", "198.18.1.10", c.listed), false);
        list.BeginSearch();
        FoundDevice found;
        // The address differs from the listed one, so the answer gets a second row even when the
        // MAC text is the same.
        found.device = MakeDevice("new", "198.18.1.11", c.conflicting);
        found.macConflict = true;
        // A span over the single object stands for a whole search result with one device in it.
        list.MergeFound(std::span(&found, 1), true);
        ASSERT_EQ(list.rowCount(), 2);
        EXPECT_EQ(list.HasMacConflict(0), c.marked);
        // The row of the conflicting answer is marked in every case; only the older row depends on
        // the MAC comparison.
        EXPECT_TRUE(list.HasMacConflict(1));
    }
}

TEST(DeviceListMarks, HeldAddressesListEveryRow)
{
    DeviceList list;
    list.MergeDevice(MakeDevice("a", "198.18.1.10", "m1"), false);
    list.MergeDevice(MakeDevice("b", "198.18.1.11", "m2"), false);
    // Turns both rows stale. They are still listed as holding their addresses, since a silent
    // device may keep its address.
    list.BeginSearch();
    using Held = std::vector<HeldAddress>;
    EXPECT_EQ(list.HeldAddresses(), (Held{{"198.18.1.10", "m1"}, {"198.18.1.11", "m2"}}));
}

} // namespace
} // namespace ostrell
