// Whether the changes sent from the configuration dialog took: each change is
// waiting until an answer to a search started after it shows it. A change
// replaces a waiting one for the same device; a new round of changes drops
// the confirmed ones of earlier rounds and keeps the waiting ones; once all
// are confirmed, the next search forgets them.
#pragma once

#include "addressing/sent_change.h"
#include "discovery/device_info.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ostrell {

class ChangeConfirmation
{
public:
    // Commands went out (in the order sent).
    void Begin(const std::vector<SentChange>& changes);
    // A search started: its answers may confirm the changes sent before it.
    // With every change confirmed there is nothing left to follow.
    void SearchStarted();
    // The answers of a finished search. Answers of a search started before
    // the latest changes went out confirm nothing.
    void Check(std::span<const DeviceInfo> answers);

    bool empty() const { return m_changes.empty(); }
    std::size_t total() const { return m_changes.size(); }
    std::size_t confirmed() const;
    // MAC texts of the devices whose change is not shown yet, in sending order.
    std::vector<std::string> WaitingMacs() const;
    bool IsWaiting(const std::string& mac) const;

private:
    struct Tracked
    {
        SentChange change;
        bool confirmed = false;
    };
    std::vector<Tracked> m_changes;
    bool m_searchSinceChanges = false;
};

} // namespace ostrell
