// A command is read whole or refused with the reason; repeated ids and
// commands without a sound expiry are refused too.
#include "sites/command_guard.h"
#include "sites/site_command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ostrell::sites {
namespace {

// Checks how command text becomes a SiteCommand or a CommandRefusal, and the two guards that come
// with it. ReadSiteCommand returns one of the two, so each test first asks which it holds and only
// then takes it out. Refusals are checked for the id as well as the reason, because the id is what
// ties a refusal to its command. The later tests cover the bounded memory of ids already seen and
// the limits of an expiry.
TEST(SiteCommandTest, ReadsWellFormedCommands)
{
    auto read = ReadSiteCommand(
        R"({"id":"c1","verb":"set","mac":"00:11:22:33:44:55","settings":{"ip":"198.18.1.50","dhcp":false},"user":"root","password":"pw","confirm":20})");
    // The message takes the refusal out of the variant, which would throw for a command that was
    // read. That is fine because the text after the macro is evaluated only when the assertion
    // fails.
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(read)) << std::get<CommandRefusal>(read).reason;
    const SiteCommand& command = std::get<SiteCommand>(read);
    EXPECT_EQ(command.id, "c1");
    EXPECT_EQ(command.verb, CommandVerb::Set);
    EXPECT_EQ(command.settings.ip, "198.18.1.50");
    // A false in the payload must arrive as a value, while the mask, which is not mentioned, stays
    // unset. Mixing up the two would change settings nobody asked to change.
    EXPECT_EQ(command.settings.dhcp, false);
    EXPECT_FALSE(command.settings.mask);
    EXPECT_EQ(command.user, "root");
    EXPECT_EQ(command.password, "pw");
    EXPECT_EQ(command.confirmS, 20u);

    auto reboot = ReadSiteCommand(R"({"id":"c2","verb":"reboot","mac":"aa"})");
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(reboot));
    // A payload without a user gets this default, whereas an empty user is refused in the cases
    // below.
    EXPECT_EQ(std::get<SiteCommand>(reboot).user, "admin");
    EXPECT_FALSE(std::get<SiteCommand>(reboot).confirmS);
}

TEST(SiteCommandTest, WritesWhatItReads)
{
    auto read = ReadSiteCommand(
        R"({"id":"c1","verb":"set","mac":"m","settings":{"mask":"255.255.0.0","dhcp":true},"user":"u","password":"p","confirm":5})");
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(read));
    const std::string json = SiteCommandJson(std::get<SiteCommand>(read));
    auto again = ReadSiteCommand(json);
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(again)) << json;
    // Comparing the texts covers the fields that are written without needing a comparison for
    // SiteCommand itself.
    EXPECT_EQ(SiteCommandJson(std::get<SiteCommand>(again)), json);
}

TEST(SiteCommandTest, RefusesEveryFaultWithItsReason)
{
    struct Case
    {
        std::string payload;
        std::string id;     // as far as it was read
        std::string reason; // a part of it
    };
    // One byte over the limit, and only spaces. This is no valid JSON either, so the expected
    // reason shows that the size is checked before the text is parsed.
    const std::string overlong = std::string(kMaxCommandBytes + 1, ' ');
    // The id is empty in the refusals that come before it was accepted. That includes the unknown
    // field 'extra': its payload has a good id, but unknown fields are refused first. From the
    // verb on, the refusal carries "c". Several values sit just past a limit: the password of 16
    // characters where 15 are allowed, and a confirm of 0.
    const Case cases[] = {
        {overlong, "", "larger than 4096 bytes"},
        {"{", "", "not valid JSON"},
        {"[1]", "", "not a JSON object"},
        {R"({"id":"c","verb":"reboot","mac":"m","extra":1})", "", "unknown field 'extra'"},
        {R"({"verb":"reboot","mac":"m"})", "", "'id' is missing"},
        {R"({"id":7,"verb":"reboot","mac":"m"})", "", "'id' must be a string"},
        {R"({"id":"","verb":"reboot","mac":"m"})", "", "'id' must hold 1 to 64"},
        {R"({"id":"c","verb":"format","mac":"m"})", "c", "unknown verb 'format'"},
        {R"({"id":"c","verb":"batch","mac":"m"})", "c", "unknown verb 'batch'"},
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
         "belongs to set only"},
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
        // The id is compared whole, the reason only by a part of it, so its wording can grow
        // without breaking the cases.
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
