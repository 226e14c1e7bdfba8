// The notice about the export's columns a plan ignores reads right for one
// column and for several: in a report (English whatever the window's
// language) and in the window's two languages.
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "site_plan/plan_words.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

struct NoticeCase
{
    PlanVoice voice;
    int language;
    std::vector<std::string> columns;
    std::string notice;
};

TEST(IgnoredColumnsNotice, ReadsRightForOneColumnAndForSeveral)
{
    const int before = LangIndex();
    const NoticeCase cases[] = {
        {PlanVoice::Report,
         kLanguageEnglish,
         {"name"},
         "site.csv: the exported list's column name is not part of a plan and is ignored"},
        {PlanVoice::Report,
         kLanguageSimplifiedChinese,
         {"name", "model"},
         "site.csv: the exported list's columns name, model are not part of a plan and are "
         "ignored"},
        {PlanVoice::Window,
         kLanguageEnglish,
         {"name"},
         "The exported list's column name is not part of a plan and is ignored"},
        {PlanVoice::Window,
         kLanguageEnglish,
         {"name", "model", "sn"},
         "The exported list's columns name, model, sn are not part of a plan and are ignored"},
        {PlanVoice::Window,
         kLanguageSimplifiedChinese,
         {"name"},
         "导出列表的列name不属于方案，已忽略"},
        {PlanVoice::Window,
         kLanguageSimplifiedChinese,
         {"name", "model"},
         "导出列表的列name, model不属于方案，已忽略"},
        {PlanVoice::Window, kLanguageEnglish, {}, ""},
        {PlanVoice::Report, kLanguageEnglish, {}, ""},
    };
    for (const NoticeCase& c : cases) {
        ASSERT_TRUE(LangSwitch(c.language));
        Plan plan;
        plan.file = "site.csv";
        plan.ignoredColumns = c.columns;
        EXPECT_EQ(IgnoredColumnsNotice(plan, c.voice), c.notice)
            << c.columns.size() << " columns, language " << c.language;
    }
    LangSwitch(before);
}

} // namespace
} // namespace ostrell
