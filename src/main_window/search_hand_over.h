// Hands a finished search from its worker thread to the window's thread and
// waits until the window has dealt with it, so that the result buffer can stay
// on the worker's side. Once the window has detached, results are dropped and
// the worker is released at once.
#pragma once

#include "discovery/search.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace ostrell {

class SearchHandOver : public std::enable_shared_from_this<SearchHandOver>
{
public:
    using Receiver = std::function<void(const std::uint8_t* records, std::uint32_t count,
                                        const SearchOutcome& outcome)>;

    // receiver runs on context's thread; context must outlive the hand-over or
    // Detach() must be called (on context's thread) before it goes.
    static std::shared_ptr<SearchHandOver> Create(QObject* context, Receiver receiver);

    // From the window's thread: no result is delivered after this returns.
    void Detach();

    // From the worker thread: runs the receiver with the records and returns
    // when it has run, or at once when the window has detached (also while the
    // call was queued).
    void Deliver(const std::uint8_t* records, std::uint32_t count, const SearchOutcome& outcome);

private:
    SearchHandOver(QObject* context, Receiver receiver);
    bool Attached();

    std::mutex m_mutex;
    QObject* m_context; // guarded by m_mutex; null once detached
    Receiver m_receiver;
};

} // namespace ostrell
