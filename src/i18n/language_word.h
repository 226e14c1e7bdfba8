// The word that stores the chosen language in the per-user settings.
#pragma once

#include <string_view>

namespace ostrell {

// 1 (English) for exactly "English", case included; 0 (Simplified Chinese) for
// anything else, an absent or empty value too.
int LanguageIndexFromWord(std::string_view word);

// "English" for 1; "SimpleChinese", the default word, for 0 and anything else.
std::string_view LanguageWordForIndex(int index);

} // namespace ostrell
