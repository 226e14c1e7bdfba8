// A site agent's answer as the window shows it: its words on the notice
// line, its row mark's text in both languages and in the command-line
// table's English, what it tells at a glance, and how long the standing
// answers last (a new command, a look at their site).
#include "device_list/site_answer.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

struct Shown
{
    SiteAnswer answer;
    std::string notice;
    std::string mark;
    std::string markChinese;
    std::string english;
    SiteAnswerTone tone;
};

const SiteAnswer kGate{"north", "00:00:00:00:01:01", SiteAnswerState::Accepted, {}, false};

SiteAnswer With(SiteAnswerState state, std::string reason = {}, bool confirming = false)
{
    SiteAnswer answer = kGate;
    answer.state = state;
    answer.reason = std::move(reason);
    answer.confirming = confirming;
    return answer;
}

class SiteAnswerTest : public testing::TestWithParam<Shown>
{
protected:
    void TearDown() override { LangSwitch(kLanguageEnglish); }
};

TEST_P(SiteAnswerTest, ReadsAsTheAgentSaidIt)
{
    const Shown& shown = GetParam();
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    EXPECT_EQ(SiteAnswerWords(shown.answer), shown.notice);
    const DeviceMark mark = SiteAnswerMark(shown.answer);
    EXPECT_EQ(mark.kind, MarkKind::SiteAnswer);
    EXPECT_EQ(MarkText(mark), shown.mark);
    EXPECT_EQ(SiteAnswerMarkEnglish(mark), shown.english);
    EXPECT_EQ(ToneOfSiteAnswer(mark), shown.tone);
    EXPECT_EQ(AwaitsMore(shown.answer), shown.tone == SiteAnswerTone::Waiting);
    // The same mark follows a switch of language.
    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    EXPECT_EQ(MarkText(mark), shown.markChinese);
}

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, SiteAnswerTest,
    testing::Values(
        Shown{With(SiteAnswerState::Accepted), "accepted", "Through its site's agent: accepted",
              "经由其站点的代理：已接受", "accepted", SiteAnswerTone::Waiting},
        // A reboot's "sent" is its last word; a change's waits for more.
        Shown{With(SiteAnswerState::Sent), "sent", "Through its site's agent: sent",
              "经由其站点的代理：已发送", "sent", SiteAnswerTone::Done},
        Shown{With(SiteAnswerState::Sent, {}, true), "sent",
              "Through its site's agent: sent; waiting for the agent to see the change in the "
              "device's answers",
              "经由其站点的代理：已发送，等待代理在设备的应答中看到此更改",
              "sent; waiting for the agent to see the change in the device's answers",
              SiteAnswerTone::Waiting},
        Shown{With(SiteAnswerState::Confirmed, {}, true), "confirmed",
              "Through its site's agent: confirmed", "经由其站点的代理：已确认", "confirmed",
              SiteAnswerTone::Done},
        Shown{With(SiteAnswerState::NotConfirmed, {}, true), "not confirmed",
              "Through its site's agent: not confirmed", "经由其站点的代理：未确认",
              "not confirmed", SiteAnswerTone::Failed},
        Shown{With(SiteAnswerState::Refused, "wrong password"), "refused: wrong password",
              "Through its site's agent: refused: wrong password",
              "经由其站点的代理：已拒绝：wrong password", "refused: wrong password",
              SiteAnswerTone::Failed},
        Shown{With(SiteAnswerState::NoAnswer), "no answer from the agent",
              "Through its site's agent: no answer from the agent", "经由其站点的代理：代理无应答",
              "no answer from the agent", SiteAnswerTone::Failed},
        // The connection ended before the agent said anything: its words instead.
        Shown{With(SiteAnswerState::NoAnswer, "the broker closed the connection"),
              "the broker closed the connection",
              "Through its site's agent: the broker closed the connection",
              "经由其站点的代理：the broker closed the connection",
              "the broker closed the connection", SiteAnswerTone::Failed}));

TEST(SiteAnswerMarksTest, AReasonIsShownAsADeviceText)
{
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    // A right-to-left override in the agent's words cannot turn the text.
    const DeviceMark mark =
        SiteAnswerMark(With(SiteAnswerState::Refused, "bad \u202Edrowssap\u202C user"));
    EXPECT_EQ(MarkText(mark).find("\u202E"), std::string::npos) << MarkText(mark);
    EXPECT_NE(MarkText(mark).find("drowssap"), std::string::npos);
}

TEST(SiteAnswerMarksTest, AnAnswerStandsUntilANewCommandOrALookAtItsSite)
{
    SiteAnswerMarks answers;
    EXPECT_TRUE(answers.empty());
    // The same MAC at two sites is two devices.
    answers.Take({"north", "00:00:00:00:00:01", SiteAnswerState::Refused, "wrong password"});
    answers.Take({"south", "00:00:00:00:00:01", SiteAnswerState::Confirmed, {}, true});
    answers.Take({"south", "00:00:00:00:00:02", SiteAnswerState::Sent, {}, true});
    ASSERT_NE(answers.Find("north", "00:00:00:00:00:01"), nullptr);
    EXPECT_EQ(
        *answers.Find("north", "00:00:00:00:00:01"),
        SiteAnswerMark({"north", "00:00:00:00:00:01", SiteAnswerState::Refused, "wrong password"}));
    EXPECT_EQ(answers.Find("north", "00:00:00:00:00:02"), nullptr);
    EXPECT_EQ(answers.Find("west", "00:00:00:00:00:01"), nullptr);

    // A later answer replaces the earlier one.
    answers.Take({"north", "00:00:00:00:00:01", SiteAnswerState::Accepted, {}});
    EXPECT_EQ(ToneOfSiteAnswer(*answers.Find("north", "00:00:00:00:00:01")),
              SiteAnswerTone::Waiting);
    answers.Forget("north", "00:00:00:00:00:01");
    EXPECT_EQ(answers.Find("north", "00:00:00:00:00:01"), nullptr);
    answers.Forget("west", "00:00:00:00:00:01");

    // A look at north leaves south's; one at south takes the confirmed
    // answer and keeps the change still waiting.
    answers.Take({"north", "00:00:00:00:00:03", SiteAnswerState::NoAnswer, {}});
    answers.ForgetFinal([](std::string_view site) { return site == "north"; });
    EXPECT_EQ(answers.Find("north", "00:00:00:00:00:03"), nullptr);
    EXPECT_NE(answers.Find("south", "00:00:00:00:00:01"), nullptr);
    answers.ForgetFinal([](std::string_view site) { return site == "south"; });
    EXPECT_EQ(answers.Find("south", "00:00:00:00:00:01"), nullptr);
    EXPECT_NE(answers.Find("south", "00:00:00:00:00:02"), nullptr);
    answers.Forget("south", "00:00:00:00:00:02");
    EXPECT_TRUE(answers.empty());
}

} // namespace
} // namespace ostrell
