// The stored language word and the UTF-16 to UTF-8 conversion of table texts.
#include "i18n/lang_table.h"
#include "i18n/language_word.h"
#include "i18n/utf16.h"

#include <gtest/gtest.h>
#include <string_view>

namespace ostrell {
namespace {

// Pins down two text conversions by feeding fixed inputs and comparing exact results. The first
// two tests cover the stored language word in both directions: reading falls back to Simplified
// Chinese for whatever is not an exact match, and writing yields words that reading accepts. The
// last test runs UTF-16 strings through the UTF-8 encoder.
TEST(LanguageWord, OnlyExactlyEnglishSelectsEnglish)
{
    EXPECT_EQ(LanguageIndexFromWord("English"), kLanguageEnglish);
    // The explicit length 8 keeps the trailing NUL inside the last view. Built from the literal
    // alone, the view would stop at the NUL, equal the accepted word and fail the loop below.
    const std::string_view others[] = {"SimpleChinese",
                                       "english",
                                       "ENGLISH",
                                       "en",
                                       "",
                                       "English ",
                                       " English",
                                       std::string_view("English\0", 8)};
    for (const std::string_view word : others) {
        EXPECT_EQ(LanguageIndexFromWord(word), kLanguageSimplifiedChinese) << '"' << word << '"';
    }
}

TEST(LanguageWord, WordsWrittenForEachLanguageReadBackAsThatLanguage)
{
    EXPECT_EQ(LanguageWordForIndex(kLanguageSimplifiedChinese), "SimpleChinese");
    EXPECT_EQ(LanguageWordForIndex(kLanguageEnglish), "English");
    for (const int index : {kLanguageSimplifiedChinese, kLanguageEnglish}) {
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
             // One case per UTF-8 length, one to four bytes: U+00E9 gives C3 A9, and the pair D83D
             // DE00 gives four bytes. A lone surrogate becomes EF BF BD, and the z after D800 must
             // survive.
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
