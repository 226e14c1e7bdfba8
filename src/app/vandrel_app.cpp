#include "app/vandrel_app.h"

#include "app/stored_settings.h"
#include "app/window_services.h"
#include "i18n/lang.h"
#include "i18n/qt_translation.h"
#include "main_window/vandrel_dlg.h"
#include "version.h"

#include <QIcon>

namespace ostrell {

CVandrelApp::CVandrelApp(int& argc, char** argv, SettingsStore settings)
    : m_application(argc, argv), m_settings(std::move(settings))
{
    // The settings path is Brenmoor/<program file's base name>; Qt takes the
    // application name from the program file when none is set.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsOrganisation));
    QCoreApplication::setApplicationVersion(
        QString::fromUtf8(kVersion.data(), qsizetype(kVersion.size())));
    // Wayland matches the window to its menu entry and icon by this id.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(kDesktopId.data(), qsizetype(kDesktopId.size())));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ostrell/ostrell.png")));
}

CVandrelApp::~CVandrelApp() = default;

bool CVandrelApp::InitInstance()
{
    const QtTranslationFollower qtTranslation;
    LangSwitch(StoredLanguageIndex(m_settings));

    {
        CVandrelDlg window(MainWindowServices(m_settings), nullptr);
        window.exec();
    }
    return false;
}

} // namespace ostrell
