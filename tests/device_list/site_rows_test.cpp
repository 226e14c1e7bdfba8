// The sites' rows: one per site and MAC text, changed in place as pictures
// come, new after the first picture until the next look, gone devices grey
// and kept, unreported ones removed, marks as the picture gives them with
// each device's standing answer, and the row bound.
#include "device_fixtures.h"
#include "device_list/device_list.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

using test::MakeDevice;

SiteListDevice At(const std::string& site, const std::string& name, const std::string& mac,
                  bool present = true)
{
    return {site, MakeDevice(name, "198.18.1.20", mac), present, {}};
}

// Every row as "site/MAC state name".
std::vector<std::string> Rows(const DeviceList& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        const char* state = list.state(row) == RowState::New     ? "new"
                            : list.state(row) == RowState::Stale ? "gone"
                                                                 : "current";
        rows.push_back(list.entry(row).site + "/" + list.cell(row, Column::MacAddress) + " " +
                       state + " " + list.cell(row, Column::DeviceName));
    }
    return rows;
}

class Observed : public DeviceListObserver
{
public:
    void RowsChanged(int first, int last) override { changed.emplace_back(first, last); }
    std::vector<std::pair<int, int>> changed;
};

TEST(SiteRowsTest, PicturesChangeTheRowsInPlace)
{
    DeviceList list;
    // The same MAC at two sites is two devices.
    std::vector<SiteListDevice> first{At("north", "a", "00:00:00:00:00:01"),
                                      At("north", "b", "00:00:00:00:00:02"),
                                      At("south", "c", "00:00:00:00:00:01")};
    list.ApplySiteDevices(first, false);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"north/00:00:00:00:00:01 current a",
                                                    "north/00:00:00:00:00:02 current b",
                                                    "south/00:00:00:00:00:01 current c"}));

    Observed observer;
    list.SetObserver(&observer);
    std::vector<SiteListDevice> second{
        At("north", "a renamed", "00:00:00:00:00:01"), At("north", "b", "00:00:00:00:00:02", false),
        At("south", "c", "00:00:00:00:00:01"), At("south", "d", "00:00:00:00:00:04")};
    list.ApplySiteDevices(second, true);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"north/00:00:00:00:00:01 current a renamed",
                                                    "north/00:00:00:00:00:02 gone b",
                                                    "south/00:00:00:00:00:01 current c",
                                                    "south/00:00:00:00:00:04 new d"}));
    // Only the rows that changed are told of; the unchanged one is not.
    EXPECT_EQ(observer.changed, (std::vector<std::pair<int, int>>{{0, 1}}));

    // A gone device that answers again is current; a new one stays new
    // until the next look.
    second[1].present = true;
    list.ApplySiteDevices(second, true);
    EXPECT_EQ(Rows(list)[1], "north/00:00:00:00:00:02 current b");
    EXPECT_EQ(Rows(list)[3], "south/00:00:00:00:00:04 new d");
    list.BeginSiteLook();
    EXPECT_EQ(Rows(list)[3], "south/00:00:00:00:00:04 current d");

    // Devices no longer reported go, and the rows are numbered afresh.
    list.ApplySiteDevices(std::vector<SiteListDevice>{second[2], second[3]}, true);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"south/00:00:00:00:00:01 current c",
                                                    "south/00:00:00:00:00:04 current d"}));
    EXPECT_EQ(list.cell(1, Column::Number), "2");
    list.SetObserver(nullptr);
}

// Rows that go and rows below them that change in the same picture: each
// kept row shows its own device, renamed or not, numbered afresh.
TEST(SiteRowsTest, RowsBelowARemovedOneShowTheirOwnChanges)
{
    DeviceList list;
    list.ApplySiteDevices(std::vector<SiteListDevice>{At("north", "a", "00:00:00:00:00:01"),
                                                      At("north", "b", "00:00:00:00:00:02"),
                                                      At("north", "c", "00:00:00:00:00:03"),
                                                      At("north", "d", "00:00:00:00:00:04")},
                          false);
    list.ApplySiteDevices(std::vector<SiteListDevice>{At("north", "b", "00:00:00:00:00:02"),
                                                      At("north", "d v2", "00:00:00:00:00:04")},
                          true);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"north/00:00:00:00:00:02 current b",
                                                    "north/00:00:00:00:00:04 current d v2"}));
    EXPECT_EQ(list.cell(0, Column::Number), "1");
    EXPECT_EQ(list.cell(1, Column::Number), "2");
}

TEST(SiteRowsTest, MarksAreThePicturesAndTheBoundHolds)
{
    DeviceList list;
    list.SetRowBound(2);
    std::vector<SiteListDevice> devices{At("north", "a", "00:00:00:00:00:01"),
                                        At("north", "b", "00:00:00:00:00:02"),
                                        At("north", "c", "00:00:00:00:00:03")};
    // Two devices of two sites at one address are no conflict of the list's.
    devices[1].site = "south";
    SetMark(devices[0].marks, {MarkKind::SiteOffline, {"north", "2027-01-03T09:00:00Z"}});
    EXPECT_EQ(list.ApplySiteDevices(devices, false), 1u);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.marks(0), devices[0].marks);
    EXPECT_TRUE(list.marks(1).empty());

    devices[0].marks.clear();
    list.ApplySiteDevices(devices, false);
    EXPECT_TRUE(list.marks(0).empty());
}

TEST(SiteRowsTest, EachDevicesStandingAnswerJoinsThePicturesMarks)
{
    DeviceList list;
    std::vector<SiteListDevice> devices{At("north", "a", "00:00:00:00:00:01"),
                                        At("south", "b", "00:00:00:00:00:01"),
                                        At("south", "c", "00:00:00:00:00:02")};
    SetMark(devices[0].marks, {MarkKind::SiteOffline, {"north", "2027-01-03T09:00:00Z"}});
    SiteAnswerMarks answers;
    const SiteAnswer refused{"north", "00:00:00:00:00:01", SiteAnswerState::Refused, "no"};
    answers.Take(refused);
    list.ApplySiteDevices(devices, false, answers);
    EXPECT_EQ(list.marks(0), (DeviceMarks{devices[0].marks[0], SiteAnswerMark(refused)}));
    // The same MAC at another site has an answer of its own: none.
    EXPECT_TRUE(list.marks(1).empty());

    // A picture like the last one changes no row; a new answer shows on the
    // next one, and with none left the row's own marks stay.
    Observed observer;
    list.SetObserver(&observer);
    list.ApplySiteDevices(devices, false, answers);
    EXPECT_TRUE(observer.changed.empty());
    const SiteAnswer confirmed{"south", "00:00:00:00:00:02", SiteAnswerState::Confirmed, {}, true};
    answers.Take(confirmed);
    list.ApplySiteDevices(devices, false, answers);
    EXPECT_EQ(list.marks(2), DeviceMarks{SiteAnswerMark(confirmed)});
    list.ApplySiteDevices(devices, false);
    EXPECT_EQ(list.marks(0), devices[0].marks);
    EXPECT_TRUE(list.marks(2).empty());
}

TEST(SiteRowsTest, ASortBySiteKeepsNewRowsInPlaceAndClicksReverseIt)
{
    DeviceList list;
    list.ApplySiteDevices(std::vector<SiteListDevice>{At("south", "a", "00:00:00:00:00:01"),
                                                      At("north", "b", "00:00:00:00:00:02")},
                          false);
    std::vector<SiteListDevice> more{
        At("south", "a", "00:00:00:00:00:01"), At("north", "b", "00:00:00:00:00:02"),
        At("east", "c", "00:00:00:00:00:03"), At("west", "d", "00:00:00:00:00:04")};
    list.ApplySiteDevices(more, true);
    list.BeginSiteLook();
    more.push_back(At("alpha", "e", "00:00:00:00:00:05"));
    list.ApplySiteDevices(more, true);
    // e is new: it keeps its place at the bottom.
    EXPECT_TRUE(list.SortBySiteClick());
    EXPECT_TRUE(list.sortState().site());
    EXPECT_FALSE(list.sortState().column().has_value());
    const auto sites = [&list] {
        std::vector<std::string> order;
        for (int row = 0; row < list.rowCount(); ++row) {
            order.push_back(list.entry(row).site);
        }
        return order;
    };
    EXPECT_EQ(sites(), (std::vector<std::string>{"east", "north", "south", "west", "alpha"}));
    EXPECT_FALSE(list.SortBySiteClick());
    EXPECT_EQ(sites(), (std::vector<std::string>{"west", "south", "north", "east", "alpha"}));
    // A device column's sort after it is that column's again.
    list.SortByColumn(Column::DeviceName, true);
    EXPECT_FALSE(list.sortState().site());
    EXPECT_EQ(list.sortState().column(), Column::DeviceName);
}

} // namespace
} // namespace ostrell
