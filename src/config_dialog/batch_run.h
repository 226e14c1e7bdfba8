// One batch run of the configuration dialog: a step per device with the batch
// pause after each, driven by a timer so the window keeps painting and shows
// how far it is, while an input blocker keeps the user out until it ends.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>

class QWidget;

namespace ostrell {

class InputBlocker;

class BatchRun : public QObject
{
    Q_OBJECT

public:
    // `step(i)` sends device i's command; `window` takes no input until the
    // run has finished.
    BatchRun(QWidget* window, std::size_t steps, std::function<void(std::size_t index)> step);
    ~BatchRun() override;

    // Runs the first step at once, each further one a pause after the last.
    void Start();

    std::size_t started() const { return m_next; }
    std::size_t total() const { return m_total; }

signals:
    // Before step `started` (counted from 1) of `total`.
    void progress(std::size_t started, std::size_t total);
    // A pause after the last step; the input is let in again before.
    void finished();

private:
    void RunStep();

    std::function<void(std::size_t)> m_step;
    std::size_t m_total;
    std::size_t m_next = 0;
    std::unique_ptr<InputBlocker> m_blocker;
    QTimer m_pause;
};

} // namespace ostrell
