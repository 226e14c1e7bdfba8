// The sites' rows by revision: a site whose revision its rows were made
// from is left as it is, a device that keeps its revision is not compared,
// and the rows end as a full comparison of every row would leave them,
// whatever changed in the list meanwhile.
#include "device_fixtures.h"
#include "device_list/device_list.h"
#include "list_row_texts.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace ostrell {
namespace {

using test::ListRowTexts;
using test::MakeDevice;

class Observed : public DeviceListObserver
{
public:
    void RowsChanged(int first, int last) override { changed.emplace_back(first, last); }
    std::vector<std::pair<int, int>> changed;
};

// A site as its agent last told of it.
struct Site
{
    std::string name;
    bool online = true;
    // MAC text and name of each device, by MAC text; a name "-" is gone.
    std::vector<std::pair<std::string, std::string>> devices;
};

// Pictures as a console makes them: a site's devices in one run, by MAC
// text, an offline site's marked so, and a new revision for every device
// and every site whose words changed since the last picture.
class Console
{
public:
    struct Picture
    {
        std::vector<SiteListDevice> devices;
        std::vector<SiteListPart> parts;
    };

    Picture Tell(const std::vector<Site>& sites)
    {
        Picture picture;
        for (const Site& site : sites) {
            const std::size_t first = picture.devices.size();
            for (const auto& [mac, name] : site.devices) {
                SiteListDevice device{
                    site.name, MakeDevice(name, "198.18.1.20", mac), name != "-", {}, 0};
                if (!site.online) {
                    SetMark(device.marks, {MarkKind::SiteOffline, {site.name, "T0"}});
                }
                device.revision = Revise(m_devices[{site.name, mac}], name);
                picture.devices.push_back(std::move(device));
            }
            std::string words = site.online ? "online" : "offline";
            for (const auto& [mac, name] : site.devices) {
                words += "|" + mac + "=" + name;
            }
            picture.parts.push_back({site.name, Revise(m_sites[site.name], words), first,
                                     picture.devices.size() - first});
        }
        return picture;
    }

private:
    using Told = std::pair<std::string, std::uint64_t>;
    std::uint64_t Revise(Told& told, const std::string& words)
    {
        if (told.second == 0 || told.first != words) {
            told = {words, ++m_revisions};
        }
        return told.second;
    }

    std::map<std::pair<std::string, std::string>, Told> m_devices;
    std::map<std::string, Told> m_sites;
    std::uint64_t m_revisions = 0;
};

const std::vector<Site> kFleet{
    {"north", true, {{"00:00:00:00:00:01", "a"}, {"00:00:00:00:00:02", "b"}}},
    {"south", true, {{"00:00:00:00:00:01", "c"}, {"00:00:00:00:00:03", "d"}}},
    {"west", true, {{"00:00:00:00:00:04", "e"}}},
};

TEST(SiteRevisionsTest, RowsByRevisionEndAsAFullComparisonLeavesThem)
{
    struct Step
    {
        std::string what;
        // The fleet changed from the one before.
        std::function<void(std::vector<Site>&)> change;
    };
    const Step steps[] = {
        {"told again unchanged", [](std::vector<Site>&) {}},
        {"a device renamed", [](std::vector<Site>& fleet) { fleet[0].devices[1].second = "b2"; }},
        {"a device gone", [](std::vector<Site>& fleet) { fleet[1].devices[0].second = "-"; }},
        {"and back", [](std::vector<Site>& fleet) { fleet[1].devices[0].second = "c"; }},
        {"a site offline", [](std::vector<Site>& fleet) { fleet[2].online = false; }},
        {"every site offline",
         [](std::vector<Site>& fleet) {
             for (Site& site : fleet) {
                 site.online = false;
             }
         }},
        {"every site online again",
         [](std::vector<Site>& fleet) {
             for (Site& site : fleet) {
                 site.online = true;
             }
         }},
        {"a device joins, before the others",
         [](std::vector<Site>& fleet) {
             fleet[0].devices.insert(fleet[0].devices.begin(), {"00:00:00:00:00:00", "z"});
         }},
        {"a site leaves", [](std::vector<Site>& fleet) { fleet.erase(fleet.begin() + 1); }},
        {"a site joins in the middle",
         [](std::vector<Site>& fleet) {
             fleet.insert(fleet.begin() + 1, Site{"port", true, {{"00:00:00:00:00:09", "p"}}});
         }},
        {"a device leaves its site",
         [](std::vector<Site>& fleet) { fleet[0].devices.erase(fleet[0].devices.begin()); }},
    };
    Console console;
    DeviceList byRevision;
    DeviceList compared;
    std::vector<Site> fleet = kFleet;
    for (const Step& step : steps) {
        step.change(fleet);
        const Console::Picture picture = console.Tell(fleet);
        byRevision.ApplySiteDevices(picture.devices, picture.parts, true);
        compared.ApplySiteDevices(picture.devices, true);
        EXPECT_EQ(ListRowTexts(byRevision), ListRowTexts(compared)) << step.what;
        // A sort between pictures moves the rows, not what they show.
        byRevision.SortByColumn(Column::DeviceName, false);
        compared.SortByColumn(Column::DeviceName, false);
    }
}

TEST(SiteRevisionsTest, AnUnchangedSiteIsNotToldOfAndAChangedOneOnlyForItsChanges)
{
    Console console;
    DeviceList list;
    std::vector<Site> fleet = kFleet;
    Console::Picture picture = console.Tell(fleet);
    list.ApplySiteDevices(picture.devices, picture.parts, false);
    Observed observer;
    list.SetObserver(&observer);

    picture = console.Tell(fleet);
    list.ApplySiteDevices(picture.devices, picture.parts, true);
    EXPECT_TRUE(observer.changed.empty());

    // One renamed device: its row only; offline: each of the site's rows.
    fleet[1].devices[1].second = "d2";
    picture = console.Tell(fleet);
    list.ApplySiteDevices(picture.devices, picture.parts, true);
    EXPECT_EQ(observer.changed, (std::vector<std::pair<int, int>>{{3, 3}}));
    observer.changed.clear();
    fleet[0].online = false;
    picture = console.Tell(fleet);
    list.ApplySiteDevices(picture.devices, picture.parts, true);
    EXPECT_EQ(observer.changed, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(list.marks(1), picture.devices[1].marks);
    list.SetObserver(nullptr);
}

TEST(SiteRevisionsTest, RowsChangedByOtherMeansAreComparedAgain)
{
    // A row's marks or state set by the list itself: the next picture of
    // an unchanged site still shows what the picture says.
    struct Case
    {
        std::string what;
        std::function<void(DeviceList&)> change;
    };
    const Case cases[] = {
        {"a mark set",
         [](DeviceList& list) {
             list.SetRowMark(0, {MarkKind::MacConflict, {}});
         }},
        {"a mark cleared", [](DeviceList& list) { list.ClearRowMark(2, MarkKind::SiteOffline); }},
        {"a search's stale pass", [](DeviceList& list) { list.BeginSearch(); }},
        {"the rows put back", [](DeviceList& list) { list.RestoreRows(list.Rows()); }},
    };
    for (const Case& c : cases) {
        Console console;
        std::vector<Site> fleet = kFleet;
        fleet[1].online = false;
        DeviceList list;
        DeviceList compared;
        Console::Picture picture = console.Tell(fleet);
        list.ApplySiteDevices(picture.devices, picture.parts, false);
        compared.ApplySiteDevices(picture.devices, false);
        c.change(list);
        picture = console.Tell(fleet);
        list.ApplySiteDevices(picture.devices, picture.parts, true);
        compared.ApplySiteDevices(picture.devices, true);
        EXPECT_EQ(ListRowTexts(list), ListRowTexts(compared)) << c.what;
    }
}

TEST(SiteRevisionsTest, AnAnswerMarkedOnItsRowStaysAndGoesWithTheAnswers)
{
    // As the window does: an answer kept, marked on its row, then the next
    // picture of its unchanged site; then the answer gone and unmarked.
    Console console;
    DeviceList list;
    DeviceList compared;
    SiteAnswerMarks answers;
    Console::Picture picture = console.Tell(kFleet);
    list.ApplySiteDevices(picture.devices, picture.parts, false, answers);
    compared.ApplySiteDevices(picture.devices, false, answers);
    const SiteAnswer refused{"south", "00:00:00:00:00:03", SiteAnswerState::Refused, "busy", false};
    answers.Take(refused);
    list.SetRowMark(3, SiteAnswerMark(refused));
    picture = console.Tell(kFleet);
    list.ApplySiteDevices(picture.devices, picture.parts, true, answers);
    compared.ApplySiteDevices(picture.devices, true, answers);
    EXPECT_EQ(ListRowTexts(list), ListRowTexts(compared));
    EXPECT_TRUE(HasMark(list.marks(3), MarkKind::SiteAnswer));

    answers.Forget("south", "00:00:00:00:00:03");
    list.ClearRowMark(3, MarkKind::SiteAnswer);
    picture = console.Tell(kFleet);
    list.ApplySiteDevices(picture.devices, picture.parts, true, answers);
    compared.ApplySiteDevices(picture.devices, true, answers);
    EXPECT_EQ(ListRowTexts(list), ListRowTexts(compared));
    EXPECT_FALSE(HasMark(list.marks(3), MarkKind::SiteAnswer));
}

TEST(SiteRevisionsTest, DevicesLeftOutByTheBoundComeWhenThereIsRoom)
{
    Console console;
    DeviceList list;
    list.SetRowBound(3);
    const Console::Picture picture = console.Tell(kFleet);
    EXPECT_EQ(list.ApplySiteDevices(picture.devices, picture.parts, false), 2u);
    list.SetRowBound(10);
    // The same picture again: the site with a device left out is looked at.
    EXPECT_EQ(list.ApplySiteDevices(picture.devices, picture.parts, false), 0u);
    DeviceList compared;
    compared.ApplySiteDevices(picture.devices, false);
    EXPECT_EQ(ListRowTexts(list), ListRowTexts(compared));
}

TEST(SiteRevisionsTest, PartsThatDoNotCoverTheDevicesAreNotTrusted)
{
    Console console;
    std::vector<Site> fleet = kFleet;
    const Console::Picture before = console.Tell(fleet);
    fleet[0].devices[0].second = "a2";
    const Console::Picture after = console.Tell(fleet);
    struct Case
    {
        std::string what;
        std::vector<SiteListPart> parts;
    };
    // Each keeps the sites' revisions of the picture before, which would
    // hide the rename if the parts were believed.
    std::vector<SiteListPart> gap = before.parts;
    gap[1].first += 1;
    std::vector<SiteListPart> twice = before.parts;
    twice[2].site = "north";
    std::vector<SiteListPart> fewer = before.parts;
    fewer.pop_back();
    std::vector<SiteListPart> more = before.parts;
    more.push_back({"east", 1, after.devices.size(), 1});
    const Case cases[] = {
        {"a gap", gap}, {"a site twice", twice}, {"devices beyond", fewer}, {"too many", more}};
    for (const Case& c : cases) {
        DeviceList list;
        list.ApplySiteDevices(before.devices, before.parts, false);
        list.ApplySiteDevices(after.devices, c.parts, true);
        EXPECT_EQ(list.cell(0, Column::DeviceName), "a2") << c.what;
        EXPECT_EQ(list.rowCount(), static_cast<int>(after.devices.size())) << c.what;
    }
}

} // namespace
} // namespace ostrell
