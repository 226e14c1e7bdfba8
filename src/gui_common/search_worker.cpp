#include "gui_common/search_worker.h"

#include "i18n/lang_qt.h"

#include <system_error>

namespace ostrell {

void SearchWorker(const std::shared_ptr<SearchHandOver>& handOver, const SearchFunction& search,
                  const std::optional<std::string>& localAddress, std::uint32_t recordBound,
                  const KeptReplySink& onKept, std::stop_token stop)
{
    SearchRequest request;
    request.where = InterfaceChoice::FromWord(localAddress.value_or(std::string()));
    request.recordBound = recordBound;
    request.stop = std::move(stop);
    request.onKept = onKept;
    handOver->Deliver(search(request));
}

QString SearchNotStartedText(const SearchOutcome& outcome)
{
    const QString reason = outcome.status == SearchEnd::PortInUse
                               ? UiText(u"IDS_PORT_IN_USE")
                               : QString::fromStdString(DescribeSearchOutcome(outcome));
    return UiText(u"IDS_SEARCH_NOT_STARTED").arg(reason);
}

SearchRunner::~SearchRunner()
{
    Stop();
}

bool SearchRunner::Start(std::shared_ptr<SearchHandOver> handOver, SearchFunction search,
                         std::optional<std::string> localAddress, std::uint32_t recordBound,
                         KeptReplySink onKept)
{
    return Start([handOver = std::move(handOver), search = std::move(search),
                  localAddress = std::move(localAddress), recordBound,
                  onKept = std::move(onKept)](std::stop_token stop) {
        SearchWorker(handOver, search, localAddress, recordBound, onKept, std::move(stop));
    });
}

bool SearchRunner::Start(std::function<void(std::stop_token)> job)
{
    // The previous search has delivered its result already; its thread is
    // at most freeing its buffer.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    try {
        m_thread = std::jthread(std::move(job));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void SearchRunner::Stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

} // namespace ostrell
