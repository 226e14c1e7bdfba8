// Makes Qt's own texts (the standard buttons of message boxes) follow the
// program's language: Qt's Simplified Chinese translation is installed while
// Simplified Chinese is current and removed for English.
#pragma once

#include <QTranslator>

namespace ostrell {

class QtTranslationFollower
{
public:
    // Registers itself as the language switch's UI-language hook.
    QtTranslationFollower();
    // Removes the hook and the translation.
    ~QtTranslationFollower();

    QtTranslationFollower(const QtTranslationFollower&) = delete;
    QtTranslationFollower& operator=(const QtTranslationFollower&) = delete;

    void Apply(int languageIndex);

private:
    QTranslator m_chinese;
    bool m_loaded = false;
    bool m_installed = false;
};

} // namespace ostrell
