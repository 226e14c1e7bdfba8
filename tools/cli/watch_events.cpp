/*
 * Turns successive search results into joined, changed and left events by comparing each round
 * with the entries kept from earlier ones. A round first walks the received records, adding or
 * updating entries and clearing their miss count. It then walks the kept entries, counts a miss
 * for those without an answer and drops those that reach the limit. Departures therefore follow
 * the joins and changes of the same round.
 */
#include "cli/watch_events.h"

#include <algorithm>
#include <set>
#include <string>

namespace ostrell::cli {
namespace {

std::vector<FieldChange> ChangedFields(const DeviceRecord& before, const DeviceRecord& after)
{
    const std::vector<RecordField> old = RecordFields(before);
    const std::vector<RecordField> now = RecordFields(after);
    std::vector<FieldChange> changes;
    for (std::size_t i = 0; i < old.size() && i < now.size(); ++i) {
        if (old[i] != now[i]) {
            changes.push_back({old[i], now[i]});
        }
    }
    return changes;
}

} // namespace

WatchEvents::WatchEvents(std::uint32_t missedToLeave) : m_missedToLeave(std::max(missedToLeave, 1u))
{}

std::vector<WatchEvent> WatchEvents::Next(std::span<const DeviceRecord> records)
{
    std::vector<WatchEvent> events;
    std::set<std::string> answered;
    for (const DeviceRecord& record : records) {
        // The first answer of a MAC counts, as in the search itself.
        if (!answered.insert(record.mac).second) {
            continue;
        }
        const auto known = std::ranges::find_if(
            m_known, [&](const Known& entry) { return entry.record.mac == record.mac; });
        if (known == m_known.end()) {
            m_known.push_back({record, 0});
            events.push_back({WatchEventKind::Joined, record, {}});
            continue;
        }
        // An answer clears the count, so only misses in consecutive rounds add up.
        known->missed = 0;
        std::vector<FieldChange> changes = ChangedFields(known->record, record);
        if (!changes.empty()) {
            known->record = record;
            events.push_back({WatchEventKind::Changed, record, std::move(changes)});
        }
    }
    std::vector<Known> staying;
    for (Known& entry : m_known) {
        // The order of the test matters: the count grows only for a device that did not answer.
        // With a limit of 3, the first and second miss keep it and the third reports it as left.
        if (answered.contains(entry.record.mac) || ++entry.missed < m_missedToLeave) {
            staying.push_back(std::move(entry));
        } else {
            events.push_back({WatchEventKind::Left, entry.record, {}});
        }
    }
    m_known = std::move(staying);
    return events;
}

} // namespace ostrell::cli
