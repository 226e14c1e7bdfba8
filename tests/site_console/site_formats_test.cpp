// The sites and their devices in words: every device format is the search's
// own with the site first, and the sites' rows say what the picture holds.
#include "device_fixtures.h"
#include "site_console/site_formats.h"
#include "sites/site_topics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ostrell::site_console {
namespace {

using Json = nlohmann::json;
using namespace sites;

SitePicture Picture()
{
    SitePicture picture("desk");
    picture.Take(
        {AgentTopic("north"), BirthJson({2, "2.0", {"198.18.1.1"}, 10, "S", "C"}), 1, true});
    picture.Take({AgentTopic("south"), WillJson(4), 1, true});
    for (const auto& [site, ip, mac, present] :
         {std::tuple{"north", "198.18.1.20", "00:00:00:00:00:01", true},
          std::tuple{"north", "198.18.1.21", "00:00:00:00:00:02", false},
          std::tuple{"south", "198.18.2.20", "00:00:00:00:00:03", true}}) {
        const DeviceState state{MakeDeviceRecord(test::MakeDevice("cam,=1", ip, mac)), present, "F",
                                "L"};
        picture.Take({DeviceTopic(site, mac), DeviceStateJson(state), 1, true});
    }
    return picture;
}

TEST(SiteFormatsTest, OneRowPerSite)
{
    const SitePicture picture = Picture();
    EXPECT_EQ(FormatSites(OutputFormat::Table, picture.Sites()),
              "SITE   STATE    PRESENT  ABSENT  VERSION  LAST BIRTH\n"
              "north  online   1        1       2.0      C\n"
              "south  offline  1        0       -        -\n");
    const Json json = Json::parse(FormatSites(OutputFormat::Json, picture.Sites()));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0], (Json{{"site", "north"},
                             {"state", "online"},
                             {"bd_seq", 2},
                             {"present", 1},
                             {"absent", 1},
                             {"version", "2.0"},
                             {"last_birth", "C"},
                             {"started", "S"},
                             {"interfaces", {"198.18.1.1"}},
                             {"every", 10}}));
    EXPECT_EQ(json[1]["state"], "offline");
    EXPECT_EQ(json[1]["bd_seq"], 4);
    EXPECT_EQ(FormatSites(OutputFormat::Json, {}), "[]\n");
    EXPECT_EQ(FormatSites(OutputFormat::Csv, picture.Sites()),
              "site,state,bd_seq,present,absent,version,last_birth\n"
              "north,online,2,1,1,2.0,C\nsouth,offline,4,1,0,,\n");
}

TEST(SiteFormatsTest, DevicesInTheSearchsFormatsWithTheSiteFirst)
{
    const std::vector<SiteDevice> devices = Picture().PresentDevices();
    ASSERT_EQ(devices.size(), 2u);
    std::vector<DeviceRecord> records;
    for (const SiteDevice& device : devices) {
        records.push_back(device.state.record);
    }

    // CSV: the search's CSV with a first column.
    const std::string csv = FormatSiteDevices(OutputFormat::Csv, devices);
    std::string withoutSite;
    for (std::size_t start = 0; start < csv.size();) {
        const std::size_t end = csv.find('\n', start) + 1;
        const std::string line = csv.substr(start, end - start);
        withoutSite += line.substr(line.find(',') + 1);
        start = end;
    }
    EXPECT_EQ(withoutSite, FormatCsv(records));
    EXPECT_TRUE(csv.starts_with("site,name,")) << csv;
    EXPECT_NE(csv.find("\nsouth,\"cam,=1\","), std::string::npos) << csv;

    // JSON: every key of the search's JSON, and the site.
    const Json json = Json::parse(FormatSiteDevices(OutputFormat::Json, devices));
    const Json plain = Json::parse(FormatJson(records));
    ASSERT_EQ(json.size(), 2u);
    for (std::size_t i = 0; i < json.size(); ++i) {
        Json rest = json[i];
        EXPECT_EQ(rest["site"], devices[i].site);
        rest.erase("site");
        EXPECT_EQ(rest, plain[i]);
    }
    EXPECT_EQ(Json::parse(SiteDeviceJsonLine(devices[1])), json[1]);

    // The table: a SITE column before the search's own.
    const std::string table = FormatSiteDevices(OutputFormat::Table, devices);
    EXPECT_TRUE(table.starts_with("SITE   NAME")) << table;
    EXPECT_NE(table.find("\nnorth  cam,=1"), std::string::npos) << table;
}

TEST(SiteFormatsTest, EventsWithTheirSite)
{
    WatchEvents watch(1);
    const DeviceRecord record = MakeDeviceRecord(test::MakeDevice("cam", "198.18.1.20", "00:01"));
    const std::vector<WatchEvent> joined = watch.Next(std::vector{record});
    ASSERT_EQ(joined.size(), 1u);
    const SiteEvent event{"north", {7, "2027-01-03T12:00:00.000Z", joined[0]}};
    const Json json = Json::parse(SiteEventLine(event, true));
    EXPECT_EQ(json["site"], "north");
    EXPECT_EQ(json["seq"], 7);
    EXPECT_EQ(json["event"], "joined");
    EXPECT_EQ(json["time"], "2027-01-03T12:00:00.000Z");
    EXPECT_EQ(SiteEventLine(event, false),
              "2027-01-03T12:00:00.000Z  north  joined   00:01  198.18.1.20  cam\n");
}

} // namespace
} // namespace ostrell::site_console
