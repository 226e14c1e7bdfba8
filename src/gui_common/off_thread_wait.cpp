#include "gui_common/off_thread_wait.h"

#include "gui_common/input_blocker.h"

#include <QEventLoop>
#include <exception>
#include <memory>

namespace ostrell {

void WaitOffThread(QWidget* blockedWindow, std::function<void()> work)
{
    const InputBlocker blocker(blockedWindow);
    std::exception_ptr failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // Queued to this thread: an end before exec() still quits the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The loop also ends when the application quits: the work is still
    // waited for, as it uses what the caller holds.
    thread->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace ostrell
