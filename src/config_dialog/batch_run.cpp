#include "config_dialog/batch_run.h"

#include "addressing/batch_assignment.h"
#include "config_dialog/input_blocker.h"

namespace ostrell {

BatchRun::BatchRun(QWidget* window, std::size_t steps, std::function<void(std::size_t)> step)
    : m_step(std::move(step)), m_total(steps), m_blocker(std::make_unique<InputBlocker>(window))
{
    m_pause.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the pause is at least a second.
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &BatchRun::RunStep);
}

BatchRun::~BatchRun() = default;

void BatchRun::Start()
{
    RunStep();
}

void BatchRun::RunStep()
{
    if (m_next >= m_total) {
        m_blocker.reset(); // restores the pointer and lets input in again
        emit finished();
        return;
    }
    const std::size_t index = m_next++;
    emit progress(m_next, m_total);
    m_step(index);
    m_pause.start(static_cast<int>(kBatchPauseMs));
}

} // namespace ostrell
