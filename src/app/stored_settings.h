// What the program keeps in the per-user settings and how it reads them: the
// language word (written when the user picks a language), the address of
// the interface last searched on (written at each search) and the default
// password (only read; where it is changed is the user's business). Qt Core
// only, so the settings fuzz target builds without Widgets.
#pragma once

#include "app/settings_store.h"

#include <optional>
#include <string>

namespace ostrell {

// Simplified Chinese unless the stored word is exactly "English".
int StoredLanguageIndex(const SettingsStore& store);
// The store's failure, when the word was not kept (SettingsStore::Write).
std::optional<QString> StoreLanguage(const SettingsStore& store, int languageIndex);

// The address text as stored; empty when none is.
std::string StoredInterface(const SettingsStore& store);
std::optional<QString> StoreInterface(const SettingsStore& store, const std::string& address);

// The shipped default password when the settings name none.
QString StoredDefaultPassword(const SettingsStore& store);

} // namespace ostrell
