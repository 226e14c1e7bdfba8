#include "i18n/qt_translation.h"

#include "i18n/lang.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace ostrell {

QtTranslationFollower::QtTranslationFollower()
{
    SetUiLanguageHook([this](int index) { Apply(index); });
}

QtTranslationFollower::~QtTranslationFollower()
{
    SetUiLanguageHook({});
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_chinese);
    }
}

void QtTranslationFollower::Apply(int languageIndex)
{
    if (languageIndex == 0) {
        if (!m_loaded) {
            // A program that carries Qt's texts inside (the Windows build)
            // uses those; otherwise Qt's installed ones. Missing files only
            // leave the buttons in English.
            for (const QString& folder : {QStringLiteral(":/qt-translations"),
                                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
                if (m_chinese.load(QStringLiteral("qtbase_zh_CN"), folder)) {
                    m_loaded = true;
                    break;
                }
            }
        }
        if (m_loaded && !m_installed) {
            m_installed = QCoreApplication::installTranslator(&m_chinese);
        }
    } else if (m_installed) {
        QCoreApplication::removeTranslator(&m_chinese);
        m_installed = false;
    }
}

} // namespace ostrell
