#include "app/vandrel_app.h"

#include "app/settings_store.h"
#include "i18n/lang.h"
#include "i18n/language_word.h"
#include "i18n/qt_translation.h"
#include "main_window/vandrel_dlg.h"
#include "version.h"

#include <QIcon>

namespace ostrell {

CVandrelApp::CVandrelApp(int& argc, char** argv) : m_application(argc, argv)
{
    // The settings path is Brenmoor/<program file's base name>; Qt takes the
    // application name from the program file when none is set.
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationVersion(
        QString::fromUtf8(kVersion.data(), qsizetype(kVersion.size())));
    // Wayland matches the window to its menu entry and icon by this id.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(kDesktopId.data(), qsizetype(kDesktopId.size())));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ostrell/ostrell.png")));
}

CVandrelApp::~CVandrelApp() = default;

int StoredLanguageIndex()
{
    const QString word = ReadProfileString(QStringLiteral("Common"), QStringLiteral("Language"),
                                           QStringLiteral("SimpleChinese"));
    return LanguageIndexFromWord(word.toStdString());
}

bool CVandrelApp::InitInstance()
{
    const QtTranslationFollower qtTranslation;
    LangSwitch(StoredLanguageIndex());

    {
        CVandrelDlg window;
        window.exec();
    }
    return false;
}

} // namespace ostrell
