// A synchronous answer that may be long in coming, without freezing the
// window: the work runs on a thread of its own while the caller's thread
// spins a nested event loop (the window repaints, queued signals and timers
// keep coming) and the blocked window takes no input, so nothing the user
// does can start the same work twice. For callers whose contract is a
// returned result, such as the configuration dialog's senders.
#pragma once

#include <QThread>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace ostrell {

// Runs `work` once on its own thread and returns when it has ended.
// `blockedWindow` (may be null) takes no input meanwhile.
void WaitOffThread(QWidget* blockedWindow, std::function<void()> work);

template <class Work> auto AnswerOffThread(QWidget* blockedWindow, Work&& work) -> decltype(work())
{
    std::optional<decltype(work())> answer;
    WaitOffThread(blockedWindow, [&] { answer.emplace(std::forward<Work>(work)()); });
    return std::move(*answer);
}

} // namespace ostrell
