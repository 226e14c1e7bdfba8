// The window's picture of the console's: each site's devices in one run
// that its status names, by MAC text, with the console's revisions, so
// that the list can leave an unchanged site's rows alone.
#include "device_fixtures.h"
#include "site_console/site_picture.h"
#include "site_feed/console_feed.h"
#include "sites/site_topics.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

using namespace sites;

MqttMessage Birth(const std::string& site)
{
    return {AgentTopic(site), BirthJson({1, "2.0", {"198.18.1.1"}, 10, "S", "C"}), 1, true};
}

MqttMessage State(const std::string& site, const std::string& name, const std::string& mac,
                  bool present = true)
{
    const DeviceState state{MakeDeviceRecord(test::MakeDevice(name, "198.18.1.20", mac)), present,
                            "F", "L"};
    return {DeviceTopic(site, mac), DeviceStateJson(state), 1, true};
}

TEST(WindowPictureTest, EachSiteNamesItsRunAndTheConsolesRevisions)
{
    site_console::SitePicture console("desk");
    for (const MqttMessage& message : {Birth("north"), State("north", "b", "00:00:00:00:00:02"),
                                       State("north", "a", "00:00:00:00:00:01", false),
                                       State("south", "c", "00:00:00:00:00:03"), Birth("west")}) {
        console.Take(message);
    }
    const SitesPicture before = WindowPicture(console);
    ASSERT_EQ(before.sites.size(), 3u);
    std::size_t next = 0;
    for (const SiteStatus& site : before.sites) {
        const site_console::SiteView& view = *console.Find(site.name);
        EXPECT_EQ(site.revision, view.revision) << site.name;
        EXPECT_EQ(site.firstDevice, next) << site.name;
        EXPECT_EQ(site.deviceCount, view.devices.size()) << site.name;
        for (std::size_t i = site.firstDevice; i < site.firstDevice + site.deviceCount; ++i) {
            const SiteListDevice& device = before.devices[i];
            EXPECT_EQ(device.site, site.name);
            EXPECT_EQ(device.revision, view.devices.at(device.device.MacAddress()).revision);
        }
        next += site.deviceCount;
    }
    EXPECT_EQ(next, before.devices.size());
    // The gone device among the present one, by MAC text.
    EXPECT_EQ(before.devices[0].device.MacAddress(), "00:00:00:00:00:01");
    EXPECT_FALSE(before.devices[0].present);

    // A rename: that device's and its site's revisions change, no other.
    console.Take(State("north", "b2", "00:00:00:00:00:02"));
    const SitesPicture after = WindowPicture(console);
    EXPECT_NE(after.sites[0].revision, before.sites[0].revision);
    EXPECT_EQ(after.devices[0].revision, before.devices[0].revision);
    EXPECT_NE(after.devices[1].revision, before.devices[1].revision);
    EXPECT_EQ(after.sites[1].revision, before.sites[1].revision);
    EXPECT_EQ(after.devices[2].revision, before.devices[2].revision);
}

} // namespace
} // namespace ostrell
