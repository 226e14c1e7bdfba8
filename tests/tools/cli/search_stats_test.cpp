// search --stats: the counters after the result on standard error, in words
// or, for a script reading JSON, as the last line.
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/search_stats.h"
#include "fake_device_link.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace ostrell::cli {
namespace {

using testing_support::FakeDeviceLink;

// The counts of each interface add up: eth0 has 9 = 3 kept + 2 + 4 dropped, and the other 1 = 0
// kept + 1 dropped. The escape byte in the second name lets the tests tell the cleaned words from
// the exact JSON.
SearchCounters SampleCounters()
{
    ReceiveCounts onA;
    onA.index = 2;
    onA.name = "eth0";
    onA.searched = true;
    onA.received = 9;
    onA.kept = 3;
    onA.dropped[static_cast<std::size_t>(DropReason::WrongSize)] = 2;
    onA.dropped[static_cast<std::size_t>(DropReason::RepeatOfKept)] = 4;
    ReceiveCounts onLo;
    onLo.index = 1;
    onLo.name = "lo\x1b";
    onLo.received = 1;
    onLo.dropped[static_cast<std::size_t>(DropReason::OtherInterface)] = 1;
    return {{{0xC6120101u, 2, 0}, {0xC6120B01u, 1, 1}}, {onA, onLo}};
}

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// Runs the command line in this process with both output streams captured apart, so a test can
// check which stream a text went to.
ToolRun RunTool(FakeDeviceLink& link, std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    PasswordSources passwords;
    CliContext context{link, out, err, passwords, [](std::uint32_t) {}};
    const int status = RunCli(args, context);
    return {status, out.str(), err.str()};
}

TEST(SearchStats, WordsNameEveryAddressAndInterfaceAndOnlyTheReasonsThatOccurred)
{
    // The 6 passed over is 2 + 4. Reasons with a zero count are left out, and the escape byte
    // shows as a question mark.
    EXPECT_EQ(FormatSearchStatsWords(SampleCounters()),
              "requests from 198.18.1.1: sent 2, refused 0\n"
              "requests from 198.18.11.1: sent 1, refused 1\n"
              "eth0: received 9, kept 3, passed over 6 (wrong size 2, repeat of a kept MAC 4)\n"
              "lo? (not searched): received 1, kept 0, passed over 1 (from another interface 1)\n");
}

TEST(SearchStats, JsonHasEveryReasonAndTheExactNames)
{
    const auto json = nlohmann::json::parse(FormatSearchStatsJson(SampleCounters()));
    ASSERT_EQ(json["requests"].size(), 2u);
    EXPECT_EQ(json["requests"][1]["address"], "198.18.11.1");
    EXPECT_EQ(json["requests"][1]["refused"], 1);
    ASSERT_EQ(json["interfaces"].size(), 2u);
    EXPECT_EQ(json["interfaces"][0]["name"], "eth0");
    EXPECT_EQ(json["interfaces"][0]["kept"], 3);
    // Unlike the words, JSON lists the reasons that stayed at zero too, so a script finds the same
    // keys on each run.
    EXPECT_EQ(json["interfaces"][0]["dropped"].size(), kDropReasonCount);
    EXPECT_EQ(json["interfaces"][0]["dropped"]["repeat"], 4);
    EXPECT_EQ(json["interfaces"][0]["dropped"]["over_bound"], 0);
    EXPECT_EQ(json["interfaces"][1]["name"], "lo\x1b");
    EXPECT_EQ(json["interfaces"][1]["searched"], false);
}

TEST(SearchStats, PrintedOnStandardErrorAfterTheResultOnlyWhenAskedFor)
{
    FakeDeviceLink link;
    DeviceInfo device;
    device.SetMacAddress("00:11:22:33:44:01");
    device.SetIpAddress("198.18.1.10");
    link.devices = {device};
    link.counters = SampleCounters();

    struct Case
    {
        std::vector<std::string> args;
        bool found;
        bool json;
    };
    const Case cases[] = {
        {{"search", "--stats"}, true, false},
        {{"search", "--stats", "--format", "csv"}, true, false},
        {{"search", "--stats", "--format", "json"}, true, true},
        {{"search", "--stats", "--format", "json"}, false, true},
        {{"search", "--stats"}, false, false},
    };
    // Only the device list changes between cases. The counters stay set, so a search that finds
    // nothing must still print them.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + (c.found ? " found" : " none"));
        link.devices = c.found ? std::vector<DeviceInfo>{device} : std::vector<DeviceInfo>{};
        const ToolRun run = RunTool(link, c.args);
        EXPECT_EQ(run.status, c.found ? kExitSuccess : kExitNoDevice);
        EXPECT_EQ(run.out.find("received"), std::string::npos);
        if (c.json) {
            // Starting at size - 2 steps over the final newline. For "a\n{}\n", of size 5, the
            // search starts at 3, finds the newline at 1 and leaves "{}\n".
            const std::string lastLine =
                run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
            EXPECT_EQ(nlohmann::json::parse(lastLine),
                      nlohmann::json::parse(FormatSearchStatsJson(link.counters)));
        } else {
            // Only the end is compared, which leaves room for other messages before the
            // statistics.
            EXPECT_TRUE(run.err.ends_with("ostrell-cli: search statistics\n" +
                                          FormatSearchStatsWords(link.counters)))
                << run.err;
        }
    }
    // The counters are still filled here, so only the missing option can keep them from being
    // printed.
    const ToolRun plain = RunTool(link, {"search"});
    EXPECT_EQ(plain.err.find("statistics"), std::string::npos);
}

} // namespace
} // namespace ostrell::cli
