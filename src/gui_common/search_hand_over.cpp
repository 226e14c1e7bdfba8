#include "gui_common/search_hand_over.h"

#include <QMetaObject>
#include <QObject>

namespace ostrell {

// Marks the delivery handled when destroyed: after the queued call has run,
// or when Qt drops the call because its context object is being destroyed.
class SearchHandOver::Release
{
public:
    explicit Release(std::shared_ptr<SearchHandOver> handOver) : m_handOver(std::move(handOver)) {}
    ~Release()
    {
        const std::lock_guard lock(m_handOver->m_mutex);
        m_handOver->m_handled = true;
        m_handOver->m_changed.notify_all();
    }
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;

private:
    std::shared_ptr<SearchHandOver> m_handOver;
};

std::shared_ptr<SearchHandOver> SearchHandOver::Create(QObject* context, Receiver receiver)
{
    return std::shared_ptr<SearchHandOver>(new SearchHandOver(context, std::move(receiver)));
}

SearchHandOver::SearchHandOver(QObject* context, Receiver receiver)
    : m_context(context), m_receiver(std::move(receiver))
{}

void SearchHandOver::Detach()
{
    const std::lock_guard lock(m_mutex);
    m_context = nullptr;
    m_changed.notify_all();
}

bool SearchHandOver::Attached()
{
    const std::lock_guard lock(m_mutex);
    return m_context != nullptr;
}

void SearchHandOver::Deliver(const SearchResult& result)
{
    std::unique_lock lock(m_mutex);
    // Posting under the lock: the context cannot be destroyed meanwhile,
    // because it detaches (taking the lock) before it goes.
    if (m_context == nullptr) {
        return;
    }
    m_handled = false;
    auto release = std::make_shared<Release>(shared_from_this());
    QMetaObject::invokeMethod(
        m_context,
        [self = shared_from_this(), release = std::move(release), result = &result] {
            if (self->Attached()) {
                self->m_receiver(*result);
            }
        },
        Qt::QueuedConnection);
    // A window that detaches before handling the call releases the worker
    // too: its owner may be waiting for the worker's thread to end.
    m_changed.wait(lock, [this] { return m_handled || m_context == nullptr; });
}

} // namespace ostrell
