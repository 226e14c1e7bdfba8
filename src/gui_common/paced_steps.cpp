#include "gui_common/paced_steps.h"

#include "gui_common/input_blocker.h"

namespace ostrell {

PacedSteps::PacedSteps(std::size_t steps, std::uint32_t pauseMs,
                       std::function<void(std::size_t)> step, QWidget* blockedWindow)
    : m_step(std::move(step)), m_total(steps), m_pauseMs(static_cast<int>(pauseMs)),
      m_blocker(blockedWindow != nullptr ? std::make_unique<InputBlocker>(blockedWindow) : nullptr)
{
    m_pause.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the pause is a floor.
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &PacedSteps::RunStep);
}

PacedSteps::~PacedSteps() = default;

void PacedSteps::Start()
{
    RunStep();
}

void PacedSteps::Stop()
{
    if (!m_ended) {
        m_pause.stop();
        End();
    }
}

void PacedSteps::RunStep()
{
    if (m_next >= m_total) {
        End();
        return;
    }
    const std::size_t index = m_next++;
    emit progress(m_next, m_total);
    m_step(index);
    m_pause.start(m_pauseMs);
}

void PacedSteps::End()
{
    m_ended = true;
    m_blocker.reset(); // restores the pointer and lets input in again
    emit finished();
}

} // namespace ostrell
