// The program's start-up: the Qt application, the stored language, and the
// modal run of the main window. The process ends when the window closes.
#pragma once

#include "app/settings_store.h"

#include <QApplication>

namespace ostrell {

class CVandrelApp
{
public:
    // Arguments are handed to Qt only (its own options, such as -platform);
    // --version and --help were answered before (information_options.h).
    // `settings` is where the language and the default password are kept.
    CVandrelApp(int& argc, char** argv, SettingsStore settings = SettingsStore());
    ~CVandrelApp();

    CVandrelApp(const CVandrelApp&) = delete;
    CVandrelApp& operator=(const CVandrelApp&) = delete;

    // Reads the language, runs the main window until it closes. Returns false:
    // there is nothing left to run afterwards.
    bool InitInstance();

private:
    QApplication m_application;
    SettingsStore m_settings;
};

} // namespace ostrell
