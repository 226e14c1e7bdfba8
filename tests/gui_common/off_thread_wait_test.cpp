// The off-thread wait: the work runs once, on another thread, while this
// thread's events come (a timer fires before the work may end); its answer
// or its exception comes back to the caller; the window given takes no
// input meanwhile and takes it again after.
#include "gui_common/off_thread_wait.h"

#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

using ostrell::AnswerOffThread;

class OffThreadWaitTest : public QObject
{
    Q_OBJECT

private slots:
    void theAnswerWaitsForThisThreadsEventsAndTheWindowTakesNoInput()
    {
        QLineEdit field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        std::promise<void> timerFired;
        std::shared_future<void> fired = timerFired.get_future().share();
        int runs = 0;
        QThread* workThread = nullptr;
        QTimer::singleShot(20, &field, [&] {
            QTest::keyClicks(&field, QStringLiteral("typed"));
            timerFired.set_value();
        });
        const std::string answer = AnswerOffThread(&field, [&] {
            ++runs;
            workThread = QThread::currentThread();
            return fired.wait_for(std::chrono::seconds(5)) == std::future_status::ready
                       ? std::string("answered")
                       : std::string("this thread stood still");
        });
        QCOMPARE(answer, std::string("answered"));
        QCOMPARE(runs, 1);
        QVERIFY(workThread != QThread::currentThread());
        QCOMPARE(field.text(), QString());
        QTest::keyClicks(&field, QStringLiteral("typed"));
        QCOMPARE(field.text(), QStringLiteral("typed"));
    }

    void theWorksExceptionReachesTheCaller()
    {
        const auto failing = [] {
            return AnswerOffThread(nullptr, []() -> int { throw std::runtime_error("no agent"); });
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing());
    }
};

QTEST_MAIN(OffThreadWaitTest)
#include "off_thread_wait_test.moc"
