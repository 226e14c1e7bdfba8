// Run-time switching: results, what changes and what does not, the UI-language
// hook, observer notification order, and lookups of keys that are not there.
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ostrell {
namespace {

// Every key of a table (the tables close with an empty entry).
std::size_t KeyCount()
{
    // Taken from the English table but compared after switches to both languages, so the tests
    // rely on both tables giving equally many distinct keys.
    return kLangTables[kLanguageEnglish].size() - 1;
}

// A snapshot of the global language state at the moment a callback ran, so a log shows both the
// order of calls and what each one could see.
struct Notification
{
    std::string observer;
    // 0 is Simplified Chinese and 1 is English in the expected logs.
    int langIndex;
    // A copy, since the text behind LangText changes with the next switch.
    std::u16string languageText;

    // Lets one EXPECT_EQ compare whole logs, order and length included.
    bool operator==(const Notification&) const = default;
};

// Constructing one is enough to be notified and destroying it ends that; the tests make no
// separate registration call.
class RecordingObserver : public LangTrigger
{
public:
    RecordingObserver(std::string name, std::vector<Notification>& log)
        : m_name(std::move(name)), m_log(log)
    {}

    void OnLanguageChanged() override
    {
        m_log.push_back({m_name, LangIndex(), LangText(u"IDS_LANGUAGE")});
    }

private:
    std::string m_name;
    // Held by reference, so the log must outlive the observer; the tests declare the log first.
    std::vector<Notification>& m_log;
};

constexpr std::u16string_view kEnglishLanguage = u"Language Selection";
constexpr std::u16string_view kChineseLanguage = u"\u8BED\u8A00\u9009\u62E9";

// Every test starts in English with no hook and leaves no hook behind.
class LangSwitchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the switch, so no earlier hook runs during set-up.
        SetUiLanguageHook({});
        // Also succeeds when English is already current. A failure here keeps the test body from
        // running.
        ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    }
    void TearDown() override { SetUiLanguageHook({}); }
};

TEST_F(LangSwitchTest, SwitchingReplacesTheTextsAndTheIndex)
{
    EXPECT_EQ(LangText(u"IDS_LANGUAGE"), kEnglishLanguage);
    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    EXPECT_EQ(LangIndex(), kLanguageSimplifiedChinese);
    EXPECT_EQ(LangText(u"IDS_LANGUAGE"), kChineseLanguage);
    EXPECT_EQ(LangMapSize(), KeyCount());
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    EXPECT_EQ(LangIndex(), kLanguageEnglish);
    EXPECT_EQ(LangText(u"IDS_LANGUAGE"), kEnglishLanguage);
    // Still one table's worth of keys after a round trip: entries do not pile up from switch to
    // switch.
    EXPECT_EQ(LangMapSize(), KeyCount());
}

TEST_F(LangSwitchTest, ObserversAreToldInRegistrationOrderAfterTextsAndIndexChanged)
{
    std::vector<Notification> log;
    RecordingObserver first("first", log);
    RecordingObserver second("second", log);
    RecordingObserver third("third", log);

    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    const std::u16string chinese(kChineseLanguage);
    // Even the first observer sees index 0 and the Chinese text, so both were in place before any
    // notification.
    EXPECT_EQ(log, (std::vector<Notification>{
                       {"first", 0, chinese}, {"second", 0, chinese}, {"third", 0, chinese}}));
}

TEST_F(LangSwitchTest, CurrentOrInvalidIndexNotifiesNobodyAndChangesNothing)
{
    std::vector<Notification> log;
    RecordingObserver observer("observer", log);
    int hookCalls = 0;
    SetUiLanguageHook([&hookCalls](int) { ++hookCalls; });

    struct Case
    {
        int index;
        bool result;
    };
    // Asking for the current language counts as success although nothing is done; 2 is one past
    // the last language and -1 lies below the first.
    for (const Case c : {Case{kLanguageEnglish, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(LangSwitch(c.index), c.result);
        EXPECT_EQ(LangIndex(), kLanguageEnglish);
        EXPECT_EQ(LangText(u"IDS_LANGUAGE"), kEnglishLanguage);
        EXPECT_EQ(LangMapSize(), KeyCount());
    }
    // Checked after the loop, so it covers all three calls together.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(hookCalls, 0);
}

// The hook stands for setting the thread's UI language: after the texts are
// replaced, before the index changes, before any observer runs.
TEST_F(LangSwitchTest, UiLanguageHookRunsBetweenTextsAndIndex)
{
    std::vector<Notification> log;
    // The hook refers to a local log; TearDown removes it before another test can switch.
    SetUiLanguageHook([&log](int index) {
        log.push_back({"hook " + std::to_string(index), LangIndex(), LangText(u"IDS_LANGUAGE")});
    });
    RecordingObserver observer("observer", log);

    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    const std::u16string chinese(kChineseLanguage);
    const std::u16string english(kEnglishLanguage);
    // In the first switch, from 1 to 0, the hook is passed 0 while LangIndex() still gives 1, yet
    // the text is already Chinese. The observer then sees 0. The way back mirrors this with 0 and
    // 1.
    EXPECT_EQ(log, (std::vector<Notification>{{"hook 0", 1, chinese},
                                              {"observer", 0, chinese},
                                              {"hook 1", 0, english},
                                              {"observer", 1, english}}));
}

TEST_F(LangSwitchTest, ADestroyedObserverIsNoLongerTold)
{
    std::vector<Notification> log;
    RecordingObserver kept("kept", log);
    // On the heap so that it can be destroyed while its neighbours on both sides stay registered.
    auto gone = std::make_unique<RecordingObserver>("gone", log);
    RecordingObserver last("last", log);
    gone.reset();

    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    // Fatal on a mismatch, because the next lines index into the log.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].observer, "kept");
    EXPECT_EQ(log[1].observer, "last");
}

TEST_F(LangSwitchTest, KeysThatAreNotInTheTableGiveOneSharedEmptyText)
{
    const std::u16string& unknown = LangText(u"IDS_NOT_A_KEY");
    // Near misses of IDOK: other case, a trailing space, a mere prefix. The empty key misses too,
    // although a table closes with one, because loading stops there.
    for (const std::u16string_view key : {u"idok", u"Idok", u"", u"IDOK ", u"IDO"}) {
        const std::u16string& text = LangText(key);
        EXPECT_TRUE(text.empty());
        // Compares addresses, not contents: each miss must return the same string object.
        EXPECT_EQ(&text, &unknown);
    }
    EXPECT_TRUE(unknown.empty());
    // Shows that the exact key is present, so the misses above come from the spelling.
    EXPECT_EQ(LangText(u"IDOK"), u"OK");
}

} // namespace
} // namespace ostrell
