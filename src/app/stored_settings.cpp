/*
 * Translates between the strings in the settings store and the values the program works with: a
 * language index, an address as std::string, a password as QString. Reads bring their own
 * fallback, so a missing or unreadable entry never surfaces as an error, while writes pass the
 * store's failure text on to the caller.
 */
#include "app/stored_settings.h"

#include "discovery/default_credentials.h"
#include "i18n/lang_table.h"
#include "i18n/language_word.h"

namespace ostrell {

int StoredLanguageIndex(const SettingsStore& store)
{
    // The fallback is a word, not an index, so a missing entry takes the same path through
    // LanguageIndexFromWord as a stored one.
    const QString word =
        store.Read(QString::fromLatin1(kCommonSection), QString::fromLatin1(kLanguageName),
                   QString::fromUtf8(LanguageWordForIndex(kLanguageSimplifiedChinese)));
    return LanguageIndexFromWord(word.toStdString());
}

std::optional<QString> StoreLanguage(const SettingsStore& store, int languageIndex)
{
    return store.Write(QString::fromLatin1(kCommonSection), QString::fromLatin1(kLanguageName),
                       QString::fromUtf8(LanguageWordForIndex(languageIndex)));
}

std::string StoredInterface(const SettingsStore& store)
{
    return store.Read(QString::fromLatin1(kCommonSection), QString::fromLatin1(kInterfaceName), {})
        .toStdString();
}

std::optional<QString> StoreInterface(const SettingsStore& store, const std::string& address)
{
    return store.Write(QString::fromLatin1(kCommonSection), QString::fromLatin1(kInterfaceName),
                       QString::fromStdString(address));
}

QString StoredDefaultPassword(const SettingsStore& store)
{
    return store.Read(QString::fromLatin1(kCommonSection),
                      QString::fromLatin1(kDefaultPasswordName),
                      QString::fromLatin1(kDefaultPassword));
}

} // namespace ostrell
