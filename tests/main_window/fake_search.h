// A stand-in for the engine's search in window tests: answers with the devices
// a test sets, optionally held back until the test releases it, and remembers
// the local address each search was given.
#pragma once

#include "discovery/device_info.h"
#include "main_window/vandrel_dlg.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ostrell::test {

class FakeSearch
{
public:
    void SetAnswer(std::vector<DeviceInfo> devices)
    {
        const std::lock_guard lock(m_mutex);
        m_answer = std::move(devices);
    }
    // Searches wait in the worker until Release().
    void Hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void Release()
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    int searches() const
    {
        const std::lock_guard lock(m_mutex);
        return m_searches;
    }
    // Searches that ended because the window asked them to stop.
    int stopped() const
    {
        const std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    // The ranges the last search asked by unicast (a directed search).
    std::vector<TargetRange> lastTargets() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lastTargets;
    }
    std::optional<std::string> lastAddress() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lastAddress;
    }

    // Searches end so instead of answering, until a Found outcome is set.
    void SetFailure(SearchOutcome outcome)
    {
        const std::lock_guard lock(m_mutex);
        m_failure = std::move(outcome);
    }

    // Arrivals that searches report, one per device written.
    void SetArrivals(std::vector<ReplyArrival> arrivals)
    {
        const std::lock_guard lock(m_mutex);
        m_arrivals = std::move(arrivals);
    }

    // What every search reports it counted.
    void SetCounters(SearchCounters counters)
    {
        const std::lock_guard lock(m_mutex);
        m_counters = std::move(counters);
    }

    // MAC texts that searches report as heard in two different ways.
    void SetMacConflicts(std::vector<std::string> macs)
    {
        const std::lock_guard lock(m_mutex);
        m_macConflicts = std::move(macs);
    }

    // From now on searches tell the window of their devices one by one
    // through the request's sink, as the engine does while the window runs,
    // each only once the test allows it (AllowKept); then they answer as
    // ever (after Release when held).
    void TellKeptWhenAllowed()
    {
        const std::lock_guard lock(m_mutex);
        m_tellKept = true;
        m_allowedKept = 0;
    }
    // The first `count` devices of the answer may be told.
    void AllowKept(std::size_t count)
    {
        const std::lock_guard lock(m_mutex);
        m_allowedKept = count;
        m_changed.notify_all();
    }

    // Stops waiting when the window asks the search to stop; then answers nothing.
    SearchResult Search(const SearchRequest& request)
    {
        std::unique_lock lock(m_mutex);
        ++m_searches;
        m_lastTargets = request.targets;
        switch (request.where.kind) {
        case InterfaceChoice::Kind::FirstAddress:
            m_lastAddress = std::nullopt;
            break;
        case InterfaceChoice::Kind::Address:
            m_lastAddress = request.where.address;
            break;
        case InterfaceChoice::Kind::Every:
            m_lastAddress = std::string(kAllInterfaces);
            break;
        }
        std::stop_token stop = request.stop;
        if (m_tellKept && m_failure.status == SearchEnd::Found) {
            const std::vector<FoundDevice> kept = Answer(request).devices;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (!m_changed.wait(lock, stop, [this, i] { return m_allowedKept > i; })) {
                    ++m_stopped;
                    return {{SearchEnd::NoDevice}};
                }
                // On this thread, as the engine calls it from its own.
                lock.unlock();
                if (request.onKept) {
                    request.onKept(kept[i].device, kept[i].arrival);
                }
                lock.lock();
            }
        }
        if (!m_changed.wait(lock, stop, [this] { return !m_held; })) {
            ++m_stopped;
            return {{SearchEnd::NoDevice}};
        }
        if (m_failure.status != SearchEnd::Found) {
            return {m_failure, {}, m_counters};
        }
        return Answer(request);
    }

private:
    // The answer to a search; with the lock held.
    SearchResult Answer(const SearchRequest& request) const
    {
        if (m_answer.empty()) {
            return {{SearchEnd::NoDevice}, {}, m_counters};
        }
        SearchResult found{{SearchEnd::Found}, {}, m_counters};
        for (const DeviceInfo& device : m_answer) {
            if (found.devices.size() >= request.recordBound) {
                break;
            }
            const std::size_t i = found.devices.size();
            const bool conflict = std::find(m_macConflicts.begin(), m_macConflicts.end(),
                                            device.MacAddress()) != m_macConflicts.end();
            found.devices.push_back(
                {device, i < m_arrivals.size() ? m_arrivals[i] : ReplyArrival{}, conflict});
        }
        return found;
    }

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<DeviceInfo> m_answer;
    std::vector<ReplyArrival> m_arrivals;
    std::vector<std::string> m_macConflicts;
    SearchCounters m_counters;
    std::vector<TargetRange> m_lastTargets;
    bool m_held = false;
    bool m_tellKept = false;
    std::size_t m_allowedKept = 0;
    int m_searches = 0;
    int m_stopped = 0;
    std::optional<std::string> m_lastAddress;
    SearchOutcome m_failure{SearchEnd::Found};
};

struct FakeWorld
{
    std::shared_ptr<FakeSearch> search = std::make_shared<FakeSearch>();
    std::vector<std::string> addresses{"198.18.1.1", "198.18.11.1", "198.18.2.1"};
    std::vector<QUrl> openedUrls;
    std::vector<std::vector<DeviceInfo>> modifyDialogRuns;
    // What the last run of the dialog was told the listed devices hold.
    std::vector<HeldAddress> listedAddresses;
    // What the configuration dialog reports as sent.
    std::vector<SentChange> modifySends;
    std::string storedInterface;
    std::vector<std::string> storedInterfaces;
    std::vector<QString> exportPaths; // answers of the save dialog, first first
    int flushes = 0;
    std::vector<int> storedLanguages;

    // Services pointing at this world; it must outlive the window.
    CVandrelDlg::Services Services()
    {
        CVandrelDlg::Services services;
        services.search = [search = search](const SearchRequest& request) {
            return search->Search(request);
        };
        services.flushNeighbourCache = [this](const std::string&) { ++flushes; };
        services.interfaceAddresses = [this] { return addresses; };
        services.openUrl = [this](const QUrl& url) { openedUrls.push_back(url); };
        services.runModifyDialog = [this](std::vector<DeviceInfo> devices,
                                          std::vector<HeldAddress> listed, QWidget*) {
            modifyDialogRuns.push_back(std::move(devices));
            listedAddresses = std::move(listed);
            return modifySends;
        };
        services.storeLanguage = [this](int index) {
            storedLanguages.push_back(index);
            return std::optional<QString>();
        };
        services.storedInterface = [this] { return storedInterface; };
        services.storeInterface = [this](const std::string& address) {
            storedInterfaces.push_back(address);
            return std::optional<QString>();
        };
        services.chooseExportPath = [this](QWidget*) {
            if (exportPaths.empty()) {
                return QString();
            }
            const QString path = exportPaths.front();
            exportPaths.erase(exportPaths.begin());
            return path;
        };
        return services;
    }
};

} // namespace ostrell::test
