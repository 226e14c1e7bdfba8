// Markers filled with values, the one way every text of the tables takes its
// numbers and names, and a text looked up in a language that is not current.
#include "i18n/lang.h"
#include "i18n/lang_args.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

struct FillCase
{
    const char* what;
    std::string text;
    std::vector<std::string> values;
    std::string filled;
};

TEST(FillArgs, ReplacesEachMarkerOnceAndLeavesTheRest)
{
    const FillCase cases[] = {
        {"in order", "%1 of %2", {"3", "7"}, "3 of 7"},
        {"out of order, repeated", "%2/%1/%2", {"a", "b"}, "b/a/b"},
        {"a value holding a marker stays as it is", "%1 and %2", {"%2", "x"}, "%2 and x"},
        {"a marker without its value stays", "%1 %3", {"a"}, "a %3"},
        {"%0, a lone % and a trailing %", "%0 50% %", {"a"}, "%0 50% %"},
        {"the ninth marker", "%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
        {"UTF-8 around and in the values", "端口%1：%2", {"16258", "进程"}, "端口16258：进程"},
    };
    for (const FillCase& c : cases) {
        EXPECT_EQ(FillArgs(c.text, c.values), c.filled) << c.what;
    }
    // UTF-16 texts, as the tables hold them, by the same rule.
    EXPECT_EQ(FillArgs(u"%2\u2026 %1 %3", {u"found", u"%1"}), u"%1\u2026 found %3");
}

TEST(LangTextIn, GivesTheNamedLanguageWhicheverIsCurrent)
{
    const int before = LangIndex();
    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    EXPECT_EQ(LangTextIn(kLanguageEnglish, u"IDOK"), u"OK");
    EXPECT_EQ(LangTextWith(kLanguageEnglish, u"IDS_VERDICT_DOWN", {"eth0"}), "eth0 is down");
    EXPECT_EQ(LangTextWith(u"IDS_VERDICT_DOWN", {"eth0"}),
              "eth0\xE5\xB7\xB2\xE7\xA6\x81\xE7\x94\xA8");
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    EXPECT_EQ(LangTextIn(kLanguageSimplifiedChinese, u"IDOK"), u"\u786E\u5B9A");
    for (const int index : {-1, kNoLanguage}) {
        EXPECT_TRUE(LangTextIn(index, u"IDOK").empty()) << index;
    }
    EXPECT_TRUE(LangTextIn(kLanguageEnglish, u"IDS_NOT_A_KEY").empty());
    LangSwitch(before);
}

} // namespace
} // namespace ostrell
