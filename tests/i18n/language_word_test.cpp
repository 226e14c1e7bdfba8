// The stored language word and the UTF-16 to UTF-8 conversion of table texts.
#include "i18n/language_word.h"
#include "i18n/utf16.h"

#include <gtest/gtest.h>

namespace ostrell {
namespace {

TEST(LanguageWord, OnlyExactlyEnglishSelectsEnglish)
{
    struct Case
    {
        std::string_view word;
        int index;
    };
    for (const Case c : {Case{"English", 1}, Case{"SimpleChinese", 0}, Case{"english", 0},
                         Case{"ENGLISH", 0}, Case{"en", 0}, Case{"", 0}, Case{"English ", 0},
                         Case{" English", 0}, Case{std::string_view("English\0", 8), 0}}) {
        EXPECT_EQ(LanguageIndexFromWord(c.word), c.index) << '"' << c.word << '"';
    }
}

TEST(LanguageWord, WordsWrittenForEachLanguageReadBackAsThatLanguage)
{
    EXPECT_EQ(LanguageWordForIndex(0), "SimpleChinese");
    EXPECT_EQ(LanguageWordForIndex(1), "English");
    for (const int index : {0, 1}) {
        EXPECT_EQ(LanguageIndexFromWord(LanguageWordForIndex(index)), index);
    }
}

TEST(Utf16ToUtf8, EncodesEveryLengthAndReplacesLoneSurrogates)
{
    struct Case
    {
        std::u16string_view in;
        std::string_view out;
    };
    for (const Case c : {
             Case{u"", ""},
             Case{u"OK", "OK"},
             Case{u"\u00E9", "\xC3\xA9"},
             Case{u"\uFF0C", "\xEF\xBC\x8C"},
             Case{u"\U0001F600", "\xF0\x9F\x98\x80"},
             Case{u"a\xD800z", "a\xEF\xBF\xBDz"},
             Case{u"\xDC00", "\xEF\xBF\xBD"},
             Case{u"\xD800", "\xEF\xBF\xBD"},
         }) {
        EXPECT_EQ(Utf16ToUtf8(c.in), c.out);
    }
}

} // namespace
} // namespace ostrell
