// Steps one after another with a pause after each (the batch's spacing of
// commands), driven by a timer so the window keeps painting and shows how far
// it is. A window given to it takes no input until the steps have finished.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace ostrell {

class InputBlocker;

class PacedSteps : public QObject
{
    Q_OBJECT

public:
    // `step(i)` runs step i; `pauseMs` follows every step, the last one too.
    // `blockedWindow` (may be null) takes no input until the steps finish.
    PacedSteps(std::size_t steps, std::uint32_t pauseMs,
               std::function<void(std::size_t index)> step, QWidget* blockedWindow = nullptr);
    ~PacedSteps() override;

    // Runs the first step at once, each further one a pause after the last.
    void Start();
    // No further step: the pause under way ends and finished() comes at once.
    void Stop();

    std::size_t started() const { return m_next; }
    std::size_t total() const { return m_total; }

signals:
    // Before step `started` (counted from 1) of `total`.
    void progress(std::size_t started, std::size_t total);
    // A pause after the last step, or at Stop(); the input is let in again
    // before.
    void finished();

private:
    void RunStep();
    void End();

    std::function<void(std::size_t)> m_step;
    std::size_t m_total;
    std::size_t m_next = 0;
    int m_pauseMs;
    bool m_ended = false;
    std::unique_ptr<InputBlocker> m_blocker;
    QTimer m_pause;
};

} // namespace ostrell
