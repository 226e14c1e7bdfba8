// One run of the desktop program's window with the real engine: Search is
// pressed, and half a second into the three-second window the window is
// closed. Prints the wall-clock time of the close (close-ns=) and how long the
// window took to go, its search thread included (teardown-us=); the process
// then ends as the program does. bench/close_mid_search.sh runs it in the lab
// and measures close to process end.
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/vandrel_dlg.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ostrell::LangSwitch(ostrell::kLanguageEnglish);
    auto services = ostrell::CVandrelDlg::Services::Real();
    // Not what is measured, and it may ask for a password.
    services.flushNeighbourCache = [](const std::string&) {};
    auto window = std::make_unique<ostrell::CVandrelDlg>(std::move(services));
    QTimer::singleShot(0, window.get(), [&] { window->OnSearchClicked(); });
    std::chrono::system_clock::time_point closed;
    bool searching = false;
    QTimer::singleShot(500, window.get(), [&] {
        searching = window->searchRunning();
        closed = std::chrono::system_clock::now();
        window->reject();
    });
    window->exec();
    window.reset();
    const auto gone = std::chrono::system_clock::now();
    std::printf("searching-at-close=%d\nclose-ns=%lld\nteardown-us=%lld\n", searching ? 1 : 0,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(closed.time_since_epoch())
                        .count()),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(gone - closed).count()));
    std::fflush(stdout);
    return 0;
}
