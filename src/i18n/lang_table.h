// The two built-in language tables: ordered (key, text) pairs in UTF-16, each
// closed by an entry with an empty key. Constant data, ready before main().
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace ostrell {

struct LangEntry
{
    std::u16string_view key;
    std::u16string_view text;
};

using LangTable = std::span<const LangEntry>;

inline constexpr int kLanguageSimplifiedChinese = 0;
inline constexpr int kLanguageEnglish = 1;
inline constexpr int kLanguageCount = 2;
// LangIndex before the first switch: no language loaded yet.
inline constexpr int kNoLanguage = kLanguageCount;

// Indexed by language index: 0 Simplified Chinese, 1 English.
extern const std::array<LangTable, kLanguageCount> kLangTables;

} // namespace ostrell
