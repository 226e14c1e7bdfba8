// The paced steps: every step in order, the first at once and each further
// one a pause after the last; finished a pause after the last step, or at
// once when stopped; the window given takes no input meanwhile.
#include "gui_common/paced_steps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdint>
#include <vector>

using ostrell::PacedSteps;

namespace {

constexpr std::uint32_t kPauseMs = 60;
// The clock's granularity; a pause is never shorter than this less.
constexpr qint64 kSlackNs = 1'000'000;

} // namespace

class PacedStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void runsEachStepAPauseAfterTheLast_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void runsEachStepAPauseAfterTheLast()
    {
        QFETCH(int, steps);
        QElapsedTimer clock;
        std::vector<std::size_t> ran;
        std::vector<qint64> at;
        std::vector<std::size_t> startedDuring;
        PacedSteps paced(static_cast<std::size_t>(steps), kPauseMs, [&](std::size_t index) {
            ran.push_back(index);
            at.push_back(clock.nsecsElapsed());
            startedDuring.push_back(paced.started());
        });
        QSignalSpy progress(&paced, &PacedSteps::progress);
        QSignalSpy finished(&paced, &PacedSteps::finished);
        qint64 finishedAt = -1;
        connect(&paced, &PacedSteps::finished, this, [&] { finishedAt = clock.nsecsElapsed(); });

        clock.start();
        paced.Start();
        // The first step runs inside Start; with none, the steps end there.
        QCOMPARE(ran.size(), steps > 0 ? 1u : 0u);
        QCOMPARE(finished.count(), steps > 0 ? 0 : 1);
        QVERIFY(finished.count() == 1 || finished.wait(5000));
        QCOMPARE(finished.count(), 1);

        std::vector<std::size_t> inOrder;
        for (std::size_t i = 0; i < static_cast<std::size_t>(steps); ++i) {
            inOrder.push_back(i);
        }
        QCOMPARE(ran, inOrder);
        QCOMPARE(progress.count(), steps);
        for (int i = 0; i < steps; ++i) {
            QCOMPARE(progress.at(i).at(0).value<std::size_t>(), static_cast<std::size_t>(i + 1));
            QCOMPARE(progress.at(i).at(1).value<std::size_t>(), static_cast<std::size_t>(steps));
            QCOMPARE(startedDuring[static_cast<std::size_t>(i)], static_cast<std::size_t>(i + 1));
        }
        // The pause follows every step, the last one too.
        at.push_back(finishedAt);
        for (std::size_t i = 1; i < at.size(); ++i) {
            QVERIFY2(at[i] - at[i - 1] >= qint64{kPauseMs} * 1'000'000 - kSlackNs,
                     qPrintable(QStringLiteral("gap %1 ns").arg(at[i] - at[i - 1])));
        }
        QCOMPARE(paced.started(), static_cast<std::size_t>(steps));
        QCOMPARE(paced.total(), static_cast<std::size_t>(steps));
    }

    void stopEndsAtOnceWithoutAFurtherStep()
    {
        std::vector<std::size_t> ran;
        PacedSteps paced(3, 10'000, [&](std::size_t index) { ran.push_back(index); });
        QSignalSpy finished(&paced, &PacedSteps::finished);
        paced.Start();
        paced.Stop();
        QCOMPARE(finished.count(), 1);
        // The pause that was under way never ends in a step.
        QTest::qWait(3 * static_cast<int>(kPauseMs));
        QCOMPARE(ran, std::vector<std::size_t>{0});
        paced.Stop();
        QCOMPARE(finished.count(), 1);
    }

    void keepsTheGivenWindowOutUntilFinished_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("window given") << true;
        QTest::newRow("no window") << false;
    }

    void keepsTheGivenWindowOutUntilFinished()
    {
        QFETCH(bool, blocked);
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();

        PacedSteps paced(
            1, kPauseMs, [](std::size_t) {}, blocked ? &window : nullptr);
        QSignalSpy finished(&paced, &PacedSteps::finished);
        paced.Start();
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QCOMPARE(edit->text(), blocked ? QString() : QStringLiteral("ab"));
        QCOMPARE(QApplication::overrideCursor() != nullptr, blocked);
        if (blocked) {
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }

        QVERIFY(finished.wait(5000));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QTest::keyClicks(edit, QStringLiteral("cd"));
        QCOMPARE(edit->text(), blocked ? QStringLiteral("cd") : QStringLiteral("abcd"));
    }
};

QTEST_MAIN(PacedStepsTest)
#include "paced_steps_test.moc"
