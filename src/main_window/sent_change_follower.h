// Following the changes a dialog sent (Modify, a plan): whether each took, by
// the answers of the searches after it; the rows of the devices still waited
// for carry a mark, and the notice line counts and names them.
#pragma once

#include "addressing/sent_change.h"
#include "device_list/change_confirmation.h"
#include "device_list/device_list.h"
#include "device_list/notice_text.h"
#include "discovery/search.h"

#include <span>
#include <vector>

namespace ostrell {

class SentChangeFollower
{
public:
    // `list` outlives the follower.
    explicit SentChangeFollower(DeviceList& list) : m_list(list) {}

    const ChangeConfirmation& changes() const { return m_changes; }

    // Changes went out (in sending order); their rows are marked.
    void Begin(const std::vector<SentChange>& sent);
    void SearchStarted() { m_changes.SearchStarted(); }
    // The devices a finished search found: the changes they show are
    // confirmed, and the marks follow.
    void Check(std::span<const FoundDevice> found);
    // The marks of the rows whose change is not confirmed, as they stand now.
    void MarkRows();
    // The notice line's part about the changes.
    void AddToNotice(NoticeState& state) const;

private:
    DeviceList& m_list;
    ChangeConfirmation m_changes;
};

} // namespace ostrell
