// DeviceLink through the discovery engine of the core.
#include "cli/cli_error.h"
#include "cli/device_link.h"
#include "platform/network_interfaces.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

namespace ostrell::cli {
namespace {

// Implements DeviceLink with the engine's free functions. Between calls it keeps only the record
// bound and the last search's counters. The counters are written without a lock, so searches on
// one link must not overlap.
class EngineDeviceLink final : public DeviceLink
{
public:
    explicit EngineDeviceLink(std::uint32_t recordBound) : m_recordBound(recordBound) {}

    std::uint32_t RecordBound() const override { return m_recordBound; }
    // After a search refused for its address, these are still the counters of the search before
    // it.
    SearchCounters LastSearchCounters() const override { return m_lastCounters; }

    std::vector<FoundDevice> Search(const std::string& interfaceAddress,
                                    std::uint32_t windowMs) override
    {
        // An empty LiveSearch has no callbacks, which sends RunWatched down its direct path
        // without a second thread.
        return SearchLive(interfaceAddress, windowMs, {});
    }

    std::vector<FoundDevice> SearchLive(const std::string& interfaceAddress, std::uint32_t windowMs,
                                        const LiveSearch& live) override
    {
        // The engine says so too, but this names the address.
        if (interfaceAddress.empty() || interfaceAddress == kAllInterfaces) {
            if (platform::FirstHostIpv4Address().empty()) {
                throw CliError("this host has no IPv4 address to search on");
            }
        } else if (platform::InterfaceNameForAddress(interfaceAddress).empty()) {
            throw CliError("--interface " + interfaceAddress +
                           ": no network interface of this host has this IPv4 address");
        }
        SearchRequest request;
        request.where = InterfaceChoice::FromWord(interfaceAddress);
        request.windowMs = windowMs;
        request.recordBound = m_recordBound;
        request.targets = live.targets;
        SearchResult result = RunWatched(request, live);
        // Stored before the outcome is tested, so a search that could not start leaves its own
        // counters too.
        m_lastCounters = std::move(result.counters);
        if (!result.outcome.Ran()) {
            // The doctor command strips this prefix from the message by its exact text; change
            // both together.
            throw CliError("the search could not start: " + DescribeSearchOutcome(result.outcome));
        }
        // A member of a local is not moved implicitly on return; without std::move the whole list
        // would be copied.
        return std::move(result.devices);
    }

    SendOutcome SendSetNetwork(std::string_view targetMac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials) override
    {
        // The qualification is needed: inside the class the plain name finds this member, not the
        // engine's function.
        return ostrell::SendSetNetwork(targetMac, settings, credentials.View());
    }

    SendOutcome SendFactoryReset(std::string_view targetMac,
                                 const Credentials& credentials) override
    {
        return ostrell::SendFactoryReset(targetMac, credentials.View());
    }

    SendOutcome SendReboot(std::string_view targetMac, const Credentials& credentials) override
    {
        return ostrell::SendReboot(targetMac, credentials.View());
    }

private:
    SearchCounters m_lastCounters;
    // The engine's receive thread hands each kept device over through a
    // queue, so a slow reader of the output never holds up the receiving;
    // this thread passes them on and ends the search when asked to.
    static SearchResult RunWatched(SearchRequest& request, const LiveSearch& live)
    {
        // With nobody to tell and nothing to ask, the search runs on the calling thread.
        if (!live.onKept && !live.endsSearch && !live.cancelled) {
            return SearchDevices(request);
        }
        // The callback and the engine thread use these locals by reference. They are declared
        // before the jthread, so its destructor joins the thread before they go away, also when a
        // callback throws.
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<FoundDevice> queue;
        bool done = false;
        std::stop_source stop;
        request.stop = stop.get_token();
        request.onKept = [&](const DeviceInfo& device, const ReplyArrival& arrival) {
            const FoundDevice found{device, arrival, false};
            // Runs on the engine's side, while onKept and cancelled run on the caller's thread; an
            // endsSearch that shares data with them needs its own locking. The device that ends
            // the search is still queued and passed on.
            if (live.endsSearch && live.endsSearch(found)) {
                stop.request_stop();
            }
            {
                const std::lock_guard lock(mutex);
                queue.push_back(found);
            }
            arrived.notify_one();
        };
        SearchResult result;
        std::jthread engine([&] {
            // Written without the lock, as the other thread reads `result` only after the join.
            result = SearchDevices(request);
            {
                // Set after SearchDevices has returned, so once `done` is seen no further device
                // can arrive in the queue.
                const std::lock_guard lock(mutex);
                done = true;
            }
            arrived.notify_one();
        });
        bool passOn = static_cast<bool>(live.onKept);
        while (true) {
            std::deque<FoundDevice> batch;
            bool finished = false;
            {
                std::unique_lock lock(mutex);
                // The time limit matters when no device answers: without it, `cancelled` would not
                // be asked until the next arrival.
                arrived.wait_for(lock, kPollInterval, [&] { return done || !queue.empty(); });
                // Takes the whole queue in one step, so the callbacks below run without the lock.
                // Reading `done` under the same lock makes the last batch complete: it is
                // delivered before the loop ends.
                batch.swap(queue);
                finished = done;
            }
            for (const FoundDevice& found : batch) {
                if (passOn && !live.onKept(found)) {
                    // Once onKept returns false it is not called again, not even for the rest of
                    // this batch. The loop still runs until the engine has finished.
                    passOn = false;
                    stop.request_stop();
                }
            }
            if (finished) {
                break;
            }
            if (live.cancelled && live.cancelled()) {
                // This only asks the engine to stop; the loop waits for `done`. Asking again on a
                // later round has no effect.
                stop.request_stop();
            }
        }
        engine.join();
        return result;
    }

    static constexpr std::chrono::milliseconds kPollInterval{50};

    std::uint32_t m_recordBound;
};

} // namespace

std::unique_ptr<DeviceLink> MakeEngineDeviceLink(std::uint32_t recordBound)
{
    return std::make_unique<EngineDeviceLink>(recordBound);
}

} // namespace ostrell::cli
