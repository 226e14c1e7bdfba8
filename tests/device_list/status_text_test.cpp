// The status label's rule, without a window: what it says in each search
// state, in both languages.
#include "device_list/status_text.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

struct StatusCase
{
    int language;
    SearchStatus status;
    std::u16string expected;
};

class StatusTexts : public ::testing::TestWithParam<StatusCase>
{};

TEST_P(StatusTexts, FollowTheSearchState)
{
    const StatusCase& c = GetParam();
    ASSERT_TRUE(LangSwitch(c.language));
    EXPECT_EQ(StatusText(c.status), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, StatusTexts,
    ::testing::Values(
        StatusCase{kLanguageEnglish, {SearchPhase::NotStarted, 0, false}, u""},
        // Before the first search nothing shows, whatever else is recorded.
        StatusCase{kLanguageEnglish, {SearchPhase::NotStarted, 4, true}, u""},
        StatusCase{
            kLanguageEnglish, {SearchPhase::Searching, 0, false}, u"Searching for device..."},
        // A new search hides the count of the previous one.
        StatusCase{
            kLanguageSimplifiedChinese, {SearchPhase::Searching, 7, false}, u"正在搜索设备..."},
        // Devices kept so far by the running search, counted as they appear.
        StatusCase{kLanguageEnglish, {SearchPhase::Searching, 7, false, 3}, u"Searching… 3 found"},
        StatusCase{kLanguageSimplifiedChinese,
                   {SearchPhase::Searching, 0, false, 12},
                   u"正在搜索… 已找到 12 台"},
        StatusCase{kLanguageEnglish, {SearchPhase::Finished, 0, false}, u"Device not found"},
        StatusCase{kLanguageSimplifiedChinese, {SearchPhase::Finished, 0, false}, u"未找到设备"},
        StatusCase{kLanguageEnglish, {SearchPhase::Finished, 1, false}, u"1 devices were found"},
        StatusCase{
            kLanguageSimplifiedChinese, {SearchPhase::Finished, 12, false}, u"12 台设备被找到"},
        StatusCase{kLanguageSimplifiedChinese,
                   {SearchPhase::Finished, 16384, true},
                   u"16384 台设备被找到（已达搜索上限，可能还有设备未列出）"}));

} // namespace
} // namespace ostrell
