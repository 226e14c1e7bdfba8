// The program's own start-up, instrumented: the real CVandrelApp runs until
// the main window's first paint, then prints the wall-clock time of that
// paint (nanoseconds since the epoch) and the resident memory at that moment,
// and closes the window. bench/startup.sh turns this into figures.
#include "app/vandrel_app.h"
#include "main_window/vandrel_dlg.h"
#include "process_figures.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<ostrell::CVandrelDlg*>(watched);
        if (m_done || window == nullptr || event->type() != QEvent::Paint) {
            return false;
        }
        m_done = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // After the paint has been handled, so the figure includes it.
        QTimer::singleShot(0, window, [window, now] {
            std::printf("first-paint-ns=%lld\nrss-kib=%ld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                        ostrell::bench::ReadProcessFigures().residentKiB);
            std::fflush(stdout);
            window->reject();
        });
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char* argv[])
{
    ostrell::CVandrelApp app(argc, argv);
    FirstPaint watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
    app.InitInstance();
    return 0;
}
