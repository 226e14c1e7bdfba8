// A command's message carries what the agent needs to answer it, and its
// answers are followed to the end, or to silence when the agent says
// nothing in time.
#include "site_console/command_follow.h"
#include "sites/site_topics.h"

#include <gtest/gtest.h>

namespace ostrell::site_console {
namespace {

using namespace sites;
using namespace std::chrono_literals;

const Clock::time_point kStart{};

SiteCommand Reboot(std::optional<std::uint32_t> confirmS = std::nullopt)
{
    SiteCommand command;
    command.verb = CommandVerb::Reboot;
    command.mac = "00:00:00:00:00:01";
    command.user = "admin";
    command.password = "secret";
    command.confirmS = confirmS;
    return command;
}

TEST(CommandFollowTest, TheMessageCarriesTheCommandAndWhereItsAnswersGo)
{
    CommandFollow follow("desk", [] { return std::string("id-1"); });
    SiteCommand command = Reboot(10);
    const MqttMessage message = follow.Prepare("north", command, 30, kStart);
    EXPECT_EQ(message.topic, CommandTopic("north"));
    EXPECT_EQ(message.responseTopic, ResponseTopic("north", "desk"));
    EXPECT_EQ(message.correlationData, "id-1");
    EXPECT_EQ(message.expiryS, 30u);
    EXPECT_EQ(message.qos, 1);
    EXPECT_FALSE(message.retained);
    auto read = ReadSiteCommand(message.payload);
    ASSERT_TRUE(std::holds_alternative<SiteCommand>(read));
    const SiteCommand& sent = std::get<SiteCommand>(read);
    EXPECT_EQ(sent.id, "id-1");
    EXPECT_EQ(sent.verb, CommandVerb::Reboot);
    EXPECT_EQ(sent.mac, command.mac);
    EXPECT_EQ(sent.password, "secret");
    EXPECT_EQ(sent.confirmS, 10u);
}

struct Step
{
    std::chrono::milliseconds at;
    AnswerState state;
};

TEST(CommandFollowTest, FollowsAnswersToTheEndOrToSilence)
{
    constexpr std::uint32_t kExpiryS = 10;
    struct Case
    {
        std::string what;
        std::optional<std::uint32_t> confirmS;
        std::vector<Step> answers;
        std::chrono::milliseconds lookAt;
        FollowState expected;
    };
    using enum AnswerState;
    const Case cases[] = {
        {"sent ends a command without confirmation",
         {},
         {{0ms, Accepted}, {2s, Sent}},
         2s,
         FollowState::Finished},
        {"refused ends it", {}, {{0ms, Refused}}, 0ms, FollowState::Finished},
        {"confirmed ends a confirmation",
         5,
         {{0ms, Accepted}, {1s, Sent}, {4s, Confirmed}},
         4s,
         FollowState::Finished},
        {"not confirmed ends it too",
         5,
         {{0ms, Accepted}, {1s, Sent}, {6s, NotConfirmed}},
         6s,
         FollowState::Finished},
        {"waiting for the first word within the expiry", {}, {}, 10s, FollowState::Waiting},
        {"no first word by the expiry", {}, {}, 11s, FollowState::NoAnswer},
        {"accepted, waiting for sent", {}, {{0ms, Accepted}}, 14s, FollowState::Waiting},
        {"accepted, then silence", {}, {{0ms, Accepted}}, 15s, FollowState::NoAnswer},
        {"sent, confirming", 20, {{0ms, Accepted}, {3s, Sent}}, 27s, FollowState::Waiting},
        {"sent, then no end of the confirmation",
         20,
         {{0ms, Accepted}, {3s, Sent}},
         28s,
         FollowState::NoAnswer},
    };
    for (const Case& c : cases) {
        CommandFollow follow("desk", [] { return std::string("id-1"); });
        SiteCommand command = Reboot(c.confirmS);
        follow.Prepare("north", command, kExpiryS, kStart);
        for (const Step& step : c.answers) {
            EXPECT_TRUE(
                follow.Take("north", "id-1", {"id-1", step.state, {}, {}}, kStart + step.at))
                << c.what;
        }
        EXPECT_EQ(follow.State("id-1", kStart + c.lookAt), c.expected) << c.what;
        EXPECT_EQ(follow.Find("id-1")->answers.size(), c.answers.size()) << c.what;
    }
}

TEST(CommandFollowTest, AStepAboutOneDeviceDoesNotEndACommandToSeveral)
{
    CommandFollow follow("desk", [] { return std::string("b-1"); });
    SiteCommand command = Reboot();
    follow.Prepare("north", command, 10, kStart);
    follow.Take("north", "b-1", {"b-1", AnswerState::Accepted, {}, {}}, kStart);
    follow.Take("north", "b-1", {"b-1", AnswerState::Sent, {}, "00:00:00:00:00:01"}, kStart + 1s);
    follow.Take("north", "b-1", {"b-1", AnswerState::Refused, "busy", "00:00:00:00:00:02"},
                kStart + 2s);
    EXPECT_EQ(follow.State("b-1", kStart + 3s), FollowState::Waiting);
    follow.Take("north", "b-1", {"b-1", AnswerState::Sent, {}, {}}, kStart + 3s);
    EXPECT_EQ(follow.State("b-1", kStart + 3s), FollowState::Finished);
}

TEST(CommandFollowTest, AnswersThatAreNotTheCommandsChangeNothing)
{
    int ids = 0;
    CommandFollow follow("desk", [&ids] { return "id-" + std::to_string(++ids); });
    SiteCommand command = Reboot();
    follow.Prepare("north", command, 10, kStart);
    EXPECT_FALSE(follow.Take("south", "id-1", {"id-1", AnswerState::Sent, {}, {}}, kStart));
    EXPECT_FALSE(follow.Take("north", "id-9", {"id-9", AnswerState::Sent, {}, {}}, kStart));
    EXPECT_FALSE(follow.Take("north", "id-1", {"id-2", AnswerState::Sent, {}, {}}, kStart));
    EXPECT_TRUE(follow.Find("id-1")->answers.empty());
    EXPECT_EQ(follow.State("id-1", kStart), FollowState::Waiting);
    EXPECT_EQ(follow.Find("id-2"), nullptr);

    SiteCommand second = Reboot();
    follow.Prepare("north", second, 10, kStart);
    EXPECT_EQ(second.id, "id-2");
    EXPECT_NE(RandomCommandId(), RandomCommandId());
    EXPECT_EQ(RandomCommandId().size(), 24u);
}

} // namespace
} // namespace ostrell::site_console
