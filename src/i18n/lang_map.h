// The key-to-text map and the loader that fills it from a language table.
#pragma once

#include "i18n/lang_table.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ostrell {

// std::u16string compares code unit by code unit as unsigned 16-bit numbers,
// which is the ordinal, locale-free order the lookups rely on.
using LangMap = std::map<std::u16string, std::u16string, std::less<>>;

// Copies the entries up to (not including) the first one with an empty key; a
// key seen again keeps the text it was first given.
LangMap LoadLangTable(LangTable table);

// The map of the table for a language index, or nullopt for an index that names
// no language.
std::optional<LangMap> LoadLangTableForIndex(int index);

} // namespace ostrell
