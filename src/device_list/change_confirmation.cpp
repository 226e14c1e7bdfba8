/*
 * Follows sent changes until a search answer shows them. Begin records a round and shuts the gate
 * m_searchSinceChanges, SearchStarted opens it, and Check marks changes as confirmed only while it
 * is open, so the calls belong in that order.
 */
#include "device_list/change_confirmation.h"

#include <algorithm>

namespace ostrell {

void ChangeConfirmation::Begin(const std::vector<SentChange>& changes)
{
    // An empty round leaves the tracked changes and the gate as they were.
    if (changes.empty()) {
        return;
    }
    // Together with the erase in the loop below, this keeps at most one entry per MAC text, with
    // the newest change at the end.
    std::erase_if(m_changes, [&](const Tracked& tracked) {
        return tracked.confirmed || std::ranges::any_of(changes, [&](const SentChange& change) {
                   return change.mac == tracked.change.mac;
               });
    });
    for (const SentChange& change : changes) {
        // A later command to the same device in one round is what it should show.
        std::erase_if(m_changes,
                      [&](const Tracked& tracked) { return tracked.change.mac == change.mac; });
        m_changes.push_back({change, false});
    }
    m_searchSinceChanges = false;
}

void ChangeConfirmation::SearchStarted()
{
    if (WaitingMacs().empty()) {
        m_changes.clear();
    }
    m_searchSinceChanges = true;
}

void ChangeConfirmation::Check(std::span<const DeviceInfo> answers)
{
    if (!m_searchSinceChanges) {
        return;
    }
    for (Tracked& tracked : m_changes) {
        // Confirmation is final: a later answer with other values does not undo it. A device that
        // does not answer simply stays waiting.
        if (!tracked.confirmed) {
            tracked.confirmed = std::ranges::any_of(answers, [&](const DeviceInfo& answer) {
                return AnswerShowsChange(tracked.change, answer);
            });
        }
    }
}

std::size_t ChangeConfirmation::confirmed() const
{
    return static_cast<std::size_t>(
        std::ranges::count_if(m_changes, [](const Tracked& tracked) { return tracked.confirmed; }));
}

std::vector<std::string> ChangeConfirmation::WaitingMacs() const
{
    std::vector<std::string> macs;
    for (const Tracked& tracked : m_changes) {
        if (!tracked.confirmed) {
            macs.push_back(tracked.change.mac);
        }
    }
    return macs;
}

bool ChangeConfirmation::IsWaiting(const std::string& mac) const
{
    return std::ranges::any_of(m_changes, [&](const Tracked& tracked) {
        return !tracked.confirmed && tracked.change.mac == mac;
    });
}

} // namespace ostrell
