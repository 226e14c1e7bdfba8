// The main window's search, from Search to its result: the runner and its
// hand-over, the progress and kept-device timers, the live merge of the
// devices a running search keeps into the list, the rows as they were before
// (put back when the search never starts) and a search asked for while one
// runs. What the window shows of it (bar, status, buttons) is the window's.
#pragma once

#include "device_list/device_list.h"
#include "device_list/live_merge.h"
#include "discovery/search.h"
#include "gui_common/search_worker.h"

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace ostrell {

class KeptReplyQueue;
class SearchHandOver;

class SearchSession : public QObject
{
    Q_OBJECT

public:
    using ResultReceiver = std::function<void(const SearchResult& result)>;

    // `list` outlives the session; `receiver` hears of each search's result
    // on the window's thread (the result stays the worker's meanwhile).
    SearchSession(DeviceList& list, ResultReceiver receiver);
    ~SearchSession() override;

    // Turns the rows grey and starts the search on its thread and the
    // timers; new rows are red when `newRowsRed`. False when no thread could
    // be started: Restore() then puts the list back.
    bool Start(const SearchFunction& search, const std::optional<std::string>& localAddress,
               std::uint32_t recordBound, bool newRowsRed);
    // After the receiver heard of a search that ran: what it kept and is not
    // listed yet, then the result, into the list; the timers stop.
    void Finish(std::span<const FoundDevice> found);
    // For a search that never started: the list as it was before Start, the
    // timers stopped, no search asked for.
    void Restore();

    // A search asked for while one runs (the re-search after a change),
    // started by the window as soon as the running one ends.
    void AskAgain() { m_askedAgain = true; }
    bool TakeAskedAgain() { return std::exchange(m_askedAgain, false); }

signals:
    // Every 100 ms while the search runs.
    void progressTick();
    // The devices of the running search listed so far, after each batch.
    void keptListed(std::size_t listed);

private:
    // At most `most` of the devices the running search kept into the list.
    void MergeKept(std::size_t most);
    void StopTimers();

    DeviceList& m_list;
    std::shared_ptr<SearchHandOver> m_handOver;
    QTimer m_progressTimer;
    QTimer m_keptTimer;
    // Where the running search puts the devices it keeps; a new one per search.
    std::shared_ptr<KeptReplyQueue> m_keptReplies;
    LiveMerge m_liveMerge;
    bool m_newRowsRed = false;
    // The rows as they were when Search was pressed, until the search has started.
    DeviceList::Snapshot m_listBeforeSearch;
    bool m_askedAgain = false;
    // Declared last: it goes first, so its thread never outlives what it uses.
    SearchRunner m_runner;
};

} // namespace ostrell
