// Hands a finished search from its worker thread to the window's thread and
// waits until the window has dealt with it, so that the result buffer can stay
// on the worker's side. Once the window has detached, results are dropped and
// the worker is released at once, also from a delivery already waiting.
#pragma once

#include "discovery/search.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace ostrell {

class SearchHandOver : public std::enable_shared_from_this<SearchHandOver>
{
public:
    using Receiver = std::function<void(const SearchResult& result)>;

    // receiver runs on context's thread; context must outlive the hand-over or
    // Detach() must be called (on context's thread) before it goes.
    static std::shared_ptr<SearchHandOver> Create(QObject* context, Receiver receiver);

    // From the window's thread: no result is delivered after this returns.
    void Detach();

    // From the worker thread: runs the receiver with the result and returns
    // when it has run, or as soon as the window detaches (also while the call
    // is queued); the result stays the worker's throughout.
    void Deliver(const SearchResult& result);

private:
    class Release;

    SearchHandOver(QObject* context, Receiver receiver);
    bool Attached();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QObject* m_context;     // guarded by m_mutex; null once detached
    bool m_handled = false; // guarded by m_mutex: the queued call has run or was dropped
    Receiver m_receiver;
};

} // namespace ostrell
