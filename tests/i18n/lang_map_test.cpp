// The table loader on small fixture tables: where it stops, which duplicate
// wins, and the ordinal key order.
#include "i18n/lang_map.h"

#include <gtest/gtest.h>
#include <vector>

namespace ostrell {
namespace {

TEST(LoadLangTable, StopsAtTheFirstEmptyKeyAndKeepsTheFirstOfDuplicates)
{
    constexpr LangEntry kFixture[] = {
        {u"B", u"first"},
        {u"A", u"alpha"},
        {u"B", u"second"},
        {u"", u"terminator text is never read"},
        {u"C", u"after the terminator"},
    };
    const LangMap map = LoadLangTable(kFixture);
    EXPECT_EQ(map, (LangMap{{u"A", u"alpha"}, {u"B", u"first"}}));
}

TEST(LoadLangTable, AnEmptyTextIsKeptUnderItsKey)
{
    constexpr LangEntry kFixture[] = {{u"EMPTY", u""}, {u"", u""}};
    const LangMap map = LoadLangTable(kFixture);
    ASSERT_TRUE(map.contains(u"EMPTY"));
    EXPECT_TRUE(map.at(u"EMPTY").empty());
}

TEST(LoadLangTable, ATableWithoutTerminatorEndsAtItsLastEntry)
{
    constexpr LangEntry kFixture[] = {{u"ONLY", u"one"}};
    EXPECT_EQ(LoadLangTable(kFixture), (LangMap{{u"ONLY", u"one"}}));
}

// Unsigned code-unit order: upper case before lower case, a prefix first, and
// a code unit above 0x7FFF after every ASCII one.
TEST(LoadLangTable, OrdersKeysByUnsignedCodeUnits)
{
    constexpr LangEntry kFixture[] = {
        {u"\uFF01", u"4"}, {u"a", u"3"}, {u"AB", u"2"}, {u"A", u"1"}, {u"", u""},
    };
    std::vector<std::u16string> keys;
    for (const auto& [key, text] : LoadLangTable(kFixture)) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"A", u"AB", u"a", u"\uFF01"}));
}

TEST(LoadLangTableForIndex, RefusesIndexesThatNameNoLanguage)
{
    for (const int index : {-1, 2, 3}) {
        EXPECT_FALSE(LoadLangTableForIndex(index).has_value()) << index;
    }
}

} // namespace
} // namespace ostrell
