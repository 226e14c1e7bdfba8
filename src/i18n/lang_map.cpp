/*
 * Turns a constant table into an owned, searchable map that LangSwitch can move into place.
 */
#include "i18n/lang_map.h"

namespace ostrell {

LangMap LoadLangTable(LangTable table)
{
    LangMap map;
    for (const LangEntry& entry : table) {
        if (entry.key.empty()) {
            break;
        }
        map.try_emplace(std::u16string(entry.key), entry.text);
    }
    return map;
}

std::optional<LangMap> LoadLangTableForIndex(int index)
{
    if (index < 0 || index >= kLanguageCount) {
        return std::nullopt;
    }
    // The range check above keeps this unchecked array index valid.
    return LoadLangTable(kLangTables[static_cast<std::size_t>(index)]);
}

} // namespace ostrell
