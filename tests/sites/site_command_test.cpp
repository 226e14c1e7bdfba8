// A command is read whole or refused with the reason; repeated ids and
// commands without a sound expiry are refused too.
#include "sites/command_guard.h"
#include "sites/site_command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ostrell::sites {
namespace {

TEST(SiteCommandTest, ReadsWellFormedCommands)
{
    auto read = ReadSiteCommand(
        R"({"id":"c1","verb":"set","mac":"00:11:22:33:44:55","settings":{"ip":"198.18.1.50","dhcp":false},"user":"root","password":"pw","confirm":20})");
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(read)) << std::get<CommandRefusal>(read).reason;
    const SiteCommand& command = std::get<SiteCommand>(read);
    EXPECT_EQ(command.id, "c1");
    EXPECT_EQ(command.verb, CommandVerb::Set);
    EXPECT_EQ(command.settings.ip, "198.18.1.50");
    EXPECT_EQ(command.settings.dhcp, false);
    EXPECT_FALSE(command.settings.mask);
    EXPECT_EQ(command.user, "root");
    EXPECT_EQ(command.password, "pw");
    EXPECT_EQ(command.confirmS, 20u);

    auto batch = ReadSiteCommand(
        R"({"id":"c3","verb":"batch","mac":["aa","bb"],"settings":{"begin":"198.18.1.60","gateway":"198.18.1.1"}})");
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(batch))
        << std::get<CommandRefusal>(batch).reason;
    EXPECT_EQ(std::get<SiteCommand>(batch).macs, (std::vector<std::string>{"aa", "bb"}));
    EXPECT_EQ(std::get<SiteCommand>(batch).batch.begin, "198.18.1.60");
    EXPECT_EQ(std::get<SiteCommand>(batch).batch.end, "");
    EXPECT_EQ(std::get<SiteCommand>(batch).batch.gateway, "198.18.1.1");

    auto reboot = ReadSiteCommand(R"({"id":"c2","verb":"reboot","mac":"aa"})");
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(reboot));
    EXPECT_EQ(std::get<SiteCommand>(reboot).user, "admin");
    EXPECT_FALSE(std::get<SiteCommand>(reboot).confirmS);
}

TEST(SiteCommandTest, WritesWhatItReads)
{
    for (
        const char* payload : {
            R"({"id":"c1","verb":"set","mac":"m","settings":{"mask":"255.255.0.0","dhcp":true},"user":"u","password":"p","confirm":5})",
            R"({"id":"c2","verb":"batch","mac":["a","b"],"settings":{"begin":"10.0.0.9","end":"10.0.0.12","gateway":"10.0.0.1"},"confirm":5})",
            R"({"id":"c3","verb":"batch","mac":["a"],"settings":{"dhcp":true}})",
        }) {
        auto read = ReadSiteCommand(payload);
        ASSERT_TRUE(std::holds_alternative<SiteCommand>(read)) << payload;
        const std::string json = SiteCommandJson(std::get<SiteCommand>(read));
        auto again = ReadSiteCommand(json);
        ASSERT_TRUE(std::holds_alternative<SiteCommand>(again)) << json;
        EXPECT_EQ(SiteCommandJson(std::get<SiteCommand>(again)), json);
        // The devices and the settings go out as the console gave them.
        const nlohmann::json written = nlohmann::json::parse(json);
        const nlohmann::json given = nlohmann::json::parse(payload);
        EXPECT_EQ(written["mac"], given["mac"]) << json;
        EXPECT_EQ(written["settings"], given["settings"]) << json;
    }
}

TEST(SiteCommandTest, RefusesEveryFaultWithItsReason)
{
    struct Case
    {
        std::string payload;
        std::string id;     // as far as it was read
        std::string reason; // a part of it
    };
    const std::string overlong = std::string(kMaxCommandBytes + 1, ' ');
    const Case cases[] = {
        {overlong, "", "larger than 4096 bytes"},
        {"{", "", "not valid JSON"},
        {"[1]", "", "not a JSON object"},
        {R"({"id":"c","verb":"reboot","mac":"m","extra":1})", "", "unknown field 'extra'"},
        {R"({"verb":"reboot","mac":"m"})", "", "'id' is missing"},
        {R"({"id":7,"verb":"reboot","mac":"m"})", "", "'id' must be a string"},
        {R"({"id":"","verb":"reboot","mac":"m"})", "", "'id' must hold 1 to 64"},
        {R"({"id":"c","verb":"format","mac":"m"})", "c", "unknown verb 'format'"},
        {R"({"id":"c","verb":"batch","mac":"m","settings":{"dhcp":true}})", "c",
         "'mac' must be a list"},
        {R"({"id":"c","verb":"batch","mac":[],"settings":{"dhcp":true}})", "c", "1 to 128 devices"},
        {R"({"id":"c","verb":"batch","mac":["a",7],"settings":{"dhcp":true}})", "c",
         "'mac' must be a string"},
        {R"({"id":"c","verb":"batch","mac":["a","b","a"],"settings":{"dhcp":true}})", "c",
         "'a' is listed twice"},
        {R"({"id":"c","verb":"batch","mac":["a"]})", "c", "'settings' is missing"},
        {R"({"id":"c","verb":"batch","mac":["a"],"settings":{"gateway":"198.18.1.1"}})", "c",
         "give 'settings.begin' and 'settings.gateway'"},
        {R"({"id":"c","verb":"batch","mac":["a"],"settings":{"dhcp":true,"begin":"198.18.1.5"}})",
         "c", "cannot be combined with 'settings.begin'"},
        {R"({"id":"c","verb":"batch","mac":["a"],"settings":{"dhcp":false}})", "c",
         "'settings.dhcp' must be true"},
        {R"({"id":"c","verb":"batch","mac":["a"],"settings":{"begin":"198.18.1.5","end":"x","gateway":"198.18.1.1"}})",
         "c", "'settings.end' is not a valid IPv4"},
        {R"({"id":"c","verb":"batch","mac":["a"],"settings":{"begin":"198.18.1.5","gateway":"198.18.1.1","ip":"1.2.3.4"}})",
         "c", "unknown field 'settings.ip'"},
        {R"({"id":"c","verb":"set","mac":"m","settings":{"ip":"0x0a.0x00.0x00.0x01"}})", "c",
         "'settings.ip' is longer than 15"},
        {R"({"id":"c","verb":"reboot"})", "c", "'mac' is missing"},
        {R"({"id":"c","verb":"reboot","mac":"00:11:22:33:44:55:66:77"})", "c", "'mac' must hold"},
        {R"({"id":"c","verb":"reboot","mac":true})", "c", "'mac' must be a string"},
        {R"({"id":"c","verb":"set","mac":"m"})", "c", "'settings' is missing"},
        {R"({"id":"c","verb":"set","mac":"m","settings":{}})", "c", "changes nothing"},
        {R"({"id":"c","verb":"set","mac":"m","settings":{"ip":"1.2.3.999"}})", "c",
         "'settings.ip' is not a valid IPv4"},
        {R"({"id":"c","verb":"set","mac":"m","settings":{"ip":5}})", "c", "must be a string"},
        {R"({"id":"c","verb":"set","mac":"m","settings":{"dhcp":"on"}})", "c", "true or false"},
        {R"({"id":"c","verb":"set","mac":"m","settings":{"port":80}})", "c",
         "unknown field 'settings.port'"},
        {R"({"id":"c","verb":"reset","mac":"m","settings":{"ip":"1.2.3.4"}})", "c",
         "belongs to set and batch only"},
        {R"({"id":"c","verb":"reboot","mac":"m","user":""})", "c", "'user' cannot be empty"},
        {R"({"id":"c","verb":"reboot","mac":"m","password":"0123456789abcdef"})", "c",
         "'password' is longer than 15"},
        {R"({"id":"c","verb":"reboot","mac":"m","password":"a\u0000b"})", "c", "NUL"},
        {R"({"id":"c","verb":"reboot","mac":"m","confirm":0})", "c", "'confirm' must be"},
        {R"({"id":"c","verb":"reboot","mac":"m","confirm":-1})", "c", "'confirm' must be"},
        {R"({"id":"c","verb":"reboot","mac":"m","confirm":1.5})", "c", "'confirm' must be"},
        {R"({"id":"c","verb":"search","mac":"m"})", "c", "'mac' does not belong"},
        {R"({"id":"c","verb":"search","password":"p"})", "c", "carries no login"},
    };
    for (const Case& c : cases) {
        const auto read = ReadSiteCommand(c.payload);
        ASSERT_TRUE(std::holds_alternative<CommandRefusal>(read)) << c.payload;
        const CommandRefusal& refusal = std::get<CommandRefusal>(read);
        EXPECT_EQ(refusal.id, c.id) << c.payload;
        EXPECT_NE(refusal.reason.find(c.reason), std::string::npos)
            << c.payload << " -> " << refusal.reason;
    }
}

TEST(SiteCommandTest, MovingLeavesNoPasswordBehind)
{
    auto read = ReadSiteCommand(R"({"id":"c","verb":"reboot","mac":"m","password":"secret"})");
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(read));
    SiteCommand& first = std::get<SiteCommand>(read);
    SiteCommand second = std::move(first);
    EXPECT_EQ(second.password, "secret");
    // The standard leaves a moved-from string in an unspecified state, and a short one like this
    // is usually kept inside the object and copied. The command's move must therefore empty the
    // password itself, or a copy could stay behind.
    EXPECT_TRUE(first.password.empty()); // NOLINT(bugprone-use-after-move): the point
}

TEST(SeenCommandIdsTest, RefusesRepeatsAndForgetsTheOldestPastItsBound)
{
    // With room for two ids, taking "a", "b" and "c" drops "a". The refused repeats of "b" and "c"
    // show that both are still held, and "a" then counts as new again.
    SeenCommandIds seen(2);
    EXPECT_TRUE(seen.Take("a"));
    EXPECT_FALSE(seen.Take("a"));
    EXPECT_TRUE(seen.Take("b"));
    EXPECT_TRUE(seen.Take("c")); // "a" goes
    EXPECT_FALSE(seen.Take("b"));
    EXPECT_FALSE(seen.Take("c"));
    EXPECT_TRUE(seen.Take("a"));
}

TEST(CommandExpiryTest, EveryCommandCarriesABoundedExpiry)
{
    struct Case
    {
        std::optional<std::uint32_t> expiryS;
        bool fine;
    };
    // Covers both edges: 0 is refused and 1 accepted, the maximum is accepted and one more
    // refused. A missing expiry is a fault too and is not filled in with the default.
    const Case cases[] = {
        {std::nullopt, false},   {0u, false},         {1u, true},
        {kDefaultExpiryS, true}, {kMaxExpiryS, true}, {kMaxExpiryS + 1, false},
    };
    for (const Case& c : cases) {
        // The 99999 only stands for a missing value in the failure message.
        EXPECT_EQ(!ExpiryFault(c.expiryS).has_value(), c.fine) << c.expiryS.value_or(99999);
    }
    const Clock::time_point arrival{};
    // The time counts from the arrival of the command, so 60 gives a deadline exactly 60 seconds
    // after it.
    EXPECT_EQ(Deadline(arrival, 60) - arrival, std::chrono::seconds(60));
}

} // namespace
} // namespace ostrell::sites
