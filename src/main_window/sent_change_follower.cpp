#include "main_window/sent_change_follower.h"

#include "discovery/device_text.h"
#include "discovery/readings.h"

namespace ostrell {

void SentChangeFollower::Begin(const std::vector<SentChange>& sent)
{
    m_changes.Begin(sent);
    MarkRows();
}

void SentChangeFollower::Check(std::span<const FoundDevice> found)
{
    if (m_changes.WaitingMacs().empty()) {
        return;
    }
    std::vector<DeviceInfo> answers;
    answers.reserve(found.size());
    for (const FoundDevice& device : found) {
        answers.push_back(device.device);
    }
    m_changes.Check(answers);
    MarkRows();
}

void SentChangeFollower::MarkRows()
{
    for (int row = 0; row < m_list.rowCount(); ++row) {
        if (m_changes.IsWaiting(m_list.entry(row).device.MacAddress())) {
            m_list.SetRowMark(row, {MarkKind::ChangeUnconfirmed, {}});
        } else {
            m_list.ClearRowMark(row, MarkKind::ChangeUnconfirmed);
        }
    }
}

void SentChangeFollower::AddToNotice(NoticeState& state) const
{
    state.changes = m_changes.total();
    state.confirmed = m_changes.confirmed();
    for (const std::string& mac : m_changes.WaitingMacs()) {
        state.waiting.push_back(IsolatedDeviceText(LocalText(mac)));
    }
}

} // namespace ostrell
