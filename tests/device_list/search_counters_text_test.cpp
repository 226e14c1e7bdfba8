// The status label tooltip's words for a search's counters, in both
// languages, with the system's interface names as data.
#include "device_list/search_counters_text.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

// The counts agree with each other: eth0 received 9 and kept 3, and its drops are 2 + 4 = 6, the
// "6 passed over" of the expected text. The second interface leaves searched unset, which gives it
// the "(not searched)" note.
SearchCounters Sample()
{
    ReceiveCounts onA;
    onA.index = 2;
    onA.name = "eth0";
    onA.searched = true;
    onA.received = 9;
    onA.kept = 3;
    onA.dropped[static_cast<std::size_t>(DropReason::WrongMagic)] = 2;
    onA.dropped[static_cast<std::size_t>(DropReason::RepeatOfKept)] = 4;
    ReceiveCounts other;
    other.index = 7;
    other.name = "x\u202e<b>"; // shown as written, isolated, never as a direction
    other.received = 1;
    other.dropped[static_cast<std::size_t>(DropReason::OtherInterface)] = 1;
    return {{{0xC6120101u, 2, 1}}, {onA, other}};
}

// Compares the whole text, so it also fixes the order of the lines and that a drop reason with a
// zero count gets no line.
TEST(SearchCountersText, SaysEveryCountInTheCurrentLanguage)
{
    struct Case
    {
        int language;
        std::string text;
    };
    const Case cases[] = {
        {kLanguageEnglish,
         "Last search:\n"
         "Requests from 198.18.1.1: 2 sent, 1 refused\n"
         "eth0: 9 received, 3 kept, 6 passed over\n"
         "    wrong magic: 2\n"
         "    repeats of a kept MAC: 4\n"
         "\u2068x\\u202e<b>\u2069 (not searched): 1 received, 0 kept, 1 passed over\n"
         "    from another interface: 1"},
        {kLanguageSimplifiedChinese, "上次搜索：\n"
                                     "从198.18.1.1发出的请求：已发送2，被拒绝1\n"
                                     "eth0：收到9，保留3，丢弃6\n"
                                     "    标识不符：2\n"
                                     "    已保留MAC的重复应答：4\n"
                                     "\u2068x\\u202e<b>\u2069（未搜索）：收到1，保留0，丢弃1\n"
                                     "    来自其他网口：1"},
    };
    for (const Case& c : cases) {
        // SearchCountersText takes no language, so the current one has to be set before each call.
        ASSERT_TRUE(LangSwitch(c.language));
        EXPECT_EQ(SearchCountersText(Sample()), c.text);
    }
}

TEST(SearchCountersText, NothingBeforeAnySearch)
{
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    EXPECT_EQ(SearchCountersText({}), "");
}

} // namespace
} // namespace ostrell
