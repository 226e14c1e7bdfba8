#include "main_window/search_hand_over.h"

#include <QMetaObject>
#include <QObject>
#include <future>

namespace ostrell {
namespace {

// Releases the waiting worker when destroyed: after the queued call has run,
// or when Qt drops the call because its context object is being destroyed.
class Release
{
public:
    explicit Release(std::promise<void> done) : m_done(std::move(done)) {}
    ~Release() { m_done.set_value(); }
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;

private:
    std::promise<void> m_done;
};

} // namespace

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
}

bool SearchHandOver::Attached()
{
    const std::lock_guard lock(m_mutex);
    return m_context != nullptr;
}

void SearchHandOver::Deliver(const std::uint8_t* records, std::uint32_t count,
                             const SearchOutcome& outcome)
{
    std::promise<void> done;
    std::future<void> handled = done.get_future();
    {
        // Posting under the lock: the context cannot be destroyed meanwhile,
        // because it detaches (taking the lock) before it goes.
        const std::lock_guard lock(m_mutex);
        if (m_context == nullptr) {
            return;
        }
        auto release = std::make_shared<Release>(std::move(done));
        QMetaObject::invokeMethod(
            m_context,
            [self = shared_from_this(), release, records, count, outcome] {
                if (self->Attached()) {
                    self->m_receiver(records, count, outcome);
                }
            },
            Qt::QueuedConnection);
    }
    handled.wait();
}

} // namespace ostrell
