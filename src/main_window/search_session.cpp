#include "main_window/search_session.h"

#include "gui_common/kept_reply_queue.h"
#include "gui_common/search_hand_over.h"

#include <utility>
#include <vector>

namespace ostrell {
namespace {

constexpr int kProgressPeriodMs = 100;
// About one frame: devices appear without delay that anyone sees, and a burst
// of thousands changes the list once per frame at most.
constexpr int kKeptPeriodMs = 16;
// Devices merged per tick: about 10 ms of the window's thread at most, so a
// burst never stalls it; a burst of 5,000 is listed within about 0.8 s, and
// whatever still waits when the window ends goes in with the result.
constexpr std::size_t kKeptPerTick = 100;

} // namespace

SearchSession::SearchSession(DeviceList& list, ResultReceiver receiver)
    : m_list(list), m_handOver(SearchHandOver::Create(this, std::move(receiver)))
{
    m_progressTimer.setInterval(kProgressPeriodMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &SearchSession::progressTick);
    m_keptTimer.setInterval(kKeptPeriodMs);
    connect(&m_keptTimer, &QTimer::timeout, this, [this] { MergeKept(kKeptPerTick); });
}

SearchSession::~SearchSession()
{
    // In this order: no result reaches the window from now on, which also
    // releases a worker waiting to hand one over; then a running search is
    // told to stop and its thread ends (within about 100 ms).
    m_handOver->Detach();
    m_runner.Stop();
}

bool SearchSession::Start(const SearchFunction& search,
                          const std::optional<std::string>& localAddress, std::uint32_t recordBound,
                          bool newRowsRed)
{
    m_progressTimer.start();
    // Kept until the search has started: one that never does leaves the
    // list as it was.
    m_listBeforeSearch = m_list.Rows();
    m_list.BeginSearch();
    m_liveMerge.Start();
    m_newRowsRed = newRowsRed;
    m_keptReplies = std::make_shared<KeptReplyQueue>();
    if (!m_runner.Start(m_handOver, search, localAddress, recordBound,
                        KeptReplyQueue::SinkInto(m_keptReplies))) {
        return false;
    }
    m_keptTimer.start();
    return true;
}

void SearchSession::MergeKept(std::size_t most)
{
    if (!m_keptReplies) {
        return;
    }
    const std::vector<FoundDevice> kept = m_keptReplies->Take(most);
    if (kept.empty()) {
        return;
    }
    m_liveMerge.MergeBatch(m_list, kept, m_newRowsRed);
    emit keptListed(m_liveMerge.merged());
}

void SearchSession::Finish(std::span<const FoundDevice> found)
{
    // Whatever the search kept and is not listed yet first, then the result.
    MergeKept(SIZE_MAX);
    StopTimers();
    m_listBeforeSearch = {};
    m_liveMerge.Finish(m_list, found, m_newRowsRed);
}

void SearchSession::Restore()
{
    StopTimers();
    m_askedAgain = false;
    // Nothing was asked of the devices, so nothing turns grey or goes.
    m_list.RestoreRows(std::exchange(m_listBeforeSearch, {}));
}

void SearchSession::StopTimers()
{
    m_keptTimer.stop();
    m_keptReplies.reset();
    m_progressTimer.stop();
}

} // namespace ostrell
