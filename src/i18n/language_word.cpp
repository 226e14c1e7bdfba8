/*
 * Maps between language index and settings word, testing only for English in both directions, so
 * an unrecognised word read and then written back becomes "SimpleChinese".
 */
#include "i18n/language_word.h"

#include "i18n/lang_table.h"

namespace ostrell {
namespace {

constexpr std::string_view kEnglishWord = "English";
constexpr std::string_view kSimplifiedChineseWord = "SimpleChinese";

} // namespace

int LanguageIndexFromWord(std::string_view word)
{
    return word == kEnglishWord ? kLanguageEnglish : kLanguageSimplifiedChinese;
}

std::string_view LanguageWordForIndex(int index)
{
    return index == kLanguageEnglish ? kEnglishWord : kSimplifiedChineseWord;
}

} // namespace ostrell
