#include "device_export/watch_events.h"

#include "device_export/terminal_safe.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace ostrell {
namespace {

// Pairs the fields by position, so RecordFields has to give the same fields in the same order for
// both records. Fields beyond the shorter list are not compared.
std::vector<WatchFieldChange> ChangedFields(const DeviceRecord& before, const DeviceRecord& after)
{
    const std::vector<RecordField> old = RecordFields(before);
    const std::vector<RecordField> now = RecordFields(after);
    std::vector<WatchFieldChange> changes;
    for (std::size_t i = 0; i < old.size() && i < now.size(); ++i) {
        if (old[i] != now[i]) {
            changes.push_back({old[i], now[i]});
        }
    }
    return changes;
}

std::string TableValue(const RecordField& field)
{
    if (!field.isText) {
        return field.text;
    }
    return field.text.empty() ? "\"\"" : TableFieldText(field.text);
}

} // namespace

WatchEvents::WatchEvents(std::uint32_t missedToLeave) : m_missedToLeave(std::max(missedToLeave, 1u))
{}

std::vector<WatchEvent> WatchEvents::Next(std::span<const DeviceRecord> records)
{
    std::vector<WatchEvent> events;
    // MAC texts seen in this call; the loop over m_known below uses them to tell answering devices
    // from silent ones.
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
        // An answer ends the run of misses, so only misses in a row add up to the limit.
        known->missed = 0;
        std::vector<WatchFieldChange> changes = ChangedFields(known->record, record);
        if (!changes.empty()) {
            known->record = record;
            events.push_back({WatchEventKind::Changed, record, std::move(changes)});
        }
    }
    std::vector<Known> staying;
    for (Known& entry : m_known) {
        // The order of the two tests matters: a device that answered is kept without its count
        // being raised. With a limit of 3, the first and second miss give 1 and 2 and the device
        // stays; the third gives 3 and it leaves.
        if (answered.contains(entry.record.mac) || ++entry.missed < m_missedToLeave) {
            staying.push_back(std::move(entry));
        } else {
            events.push_back({WatchEventKind::Left, entry.record, {}});
        }
    }
    m_known = std::move(staying);
    return events;
}

std::string_view EventWord(WatchEventKind kind)
{
    switch (kind) {
    case WatchEventKind::Joined:
        return "joined";
    case WatchEventKind::Left:
        return "left";
    case WatchEventKind::Changed:
        break;
    }
    return "changed";
}

std::string Timestamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    // floor rounds towards the past, also before 1970, so the time of day taken from `ms - day` is
    // never negative.
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss time(ms - day);
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

std::string WatchEventJson(const std::string& stamp, const WatchEvent& event,
                           std::string_view leading)
{
    std::string device = FormatJsonLine(event.device);
    // The record is nested inside the event's object, so the line end must go before the closing
    // brace is added.
    device.pop_back(); // its line end
    std::string line = "{" + std::string(leading) + "\"time\": " + JsonString(stamp) +
                       ", \"event\": " + JsonString(EventWord(event.kind)) +
                       ", \"mac\": " + JsonString(event.device.mac);
    if (event.kind == WatchEventKind::Changed) {
        line += ", \"changes\": {";
        for (std::size_t i = 0; i < event.changes.size(); ++i) {
            const WatchFieldChange& change = event.changes[i];
            line += (i == 0 ? "" : ", ") + JsonString(change.before.key) +
                    ": {\"old\": " + JsonFieldValue(change.before) +
                    ", \"new\": " + JsonFieldValue(change.after) + "}";
        }
        line += "}";
    }
    return line + ", \"device\": " + device + "}";
}

std::string WatchEventTableLine(const std::string& stamp, const WatchEvent& event,
                                std::string_view site)
{
    std::string word(EventWord(event.kind));
    word.resize(std::max<std::size_t>(word.size(), 7), ' ');
    std::string line = stamp + "  " + (site.empty() ? "" : TableFieldText(site) + "  ") + word +
                       "  " + TableFieldText(event.device.mac) + "  ";
    if (event.kind != WatchEventKind::Changed) {
        return line + TableFieldText(event.device.ip) + "  " + TableFieldText(event.device.name) +
               '\n';
    }
    for (std::size_t i = 0; i < event.changes.size(); ++i) {
        const WatchFieldChange& change = event.changes[i];
        line += (i == 0 ? "" : ", ") + std::string(change.before.key) + " " +
                TableValue(change.before) + " -> " + TableValue(change.after);
    }
    return line + '\n';
}

} // namespace ostrell
