// The state before the first switch, in a process of its own: no language, no
// texts, and a first switch to either language that really loads it.
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

// Every key of a table (the tables close with an empty entry).
std::size_t KeyCount()
{
    return kLangTables[kLanguageEnglish].size() - 1;
}

TEST(LangInitialState, NoLanguageUntilTheFirstSwitchLoadsOne)
{
    EXPECT_EQ(LangIndex(), kNoLanguage);
    EXPECT_EQ(LangMapSize(), 0u);
    EXPECT_TRUE(LangText(u"IDOK").empty());
    EXPECT_FALSE(LangSwitch(kNoLanguage));
    EXPECT_EQ(LangIndex(), kNoLanguage);

    int hookIndex = -1;
    SetUiLanguageHook([&hookIndex](int index) { hookIndex = index; });
    EXPECT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    SetUiLanguageHook({});
    EXPECT_EQ(hookIndex, kLanguageSimplifiedChinese);
    EXPECT_EQ(LangIndex(), kLanguageSimplifiedChinese);
    EXPECT_EQ(LangMapSize(), KeyCount());
    EXPECT_EQ(LangText(u"IDOK"), u"\u786E\u5B9A");
}

} // namespace
} // namespace ostrell
