// What changed on the segment from one search of 'watch' to the next: devices
// that joined, devices that left (after missing a number of searches in a
// row) and devices whose answer changed, with each changed field.
#pragma once

#include "device_export/device_record.h"
#include "device_export/output_formats.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

enum class WatchEventKind
{
    Joined,
    Left,
    Changed
};

struct WatchFieldChange
{
    RecordField before;
    RecordField after;

    friend bool operator==(const WatchFieldChange&, const WatchFieldChange&) = default;
};

struct WatchEvent
{
    WatchEventKind kind = WatchEventKind::Joined;
    // The device's record: as it answered, or for Left as it last answered.
    DeviceRecord device;
    std::vector<WatchFieldChange> changes; // Changed only, in the order of the JSON keys
};

class WatchEvents
{
public:
    // A device leaves once it missed this many searches in a row (at least 1).
    explicit WatchEvents(std::uint32_t missedToLeave);

    // One finished search's records (devices told apart by their MAC text).
    // Its events: joined and changed in the order of the records, then left
    // in the order the devices joined. The first search: every device joins.
    std::vector<WatchEvent> Next(std::span<const DeviceRecord> records);

private:
    struct Known
    {
        DeviceRecord record;
        std::uint32_t missed = 0;
    };

    std::uint32_t m_missedToLeave;
    std::vector<Known> m_known; // in the order they joined
};

// "joined", "left", "changed".
std::string_view EventWord(WatchEventKind kind);

// UTC, to the millisecond: 2026-12-14T13:09:11.123Z.
std::string Timestamp(std::chrono::system_clock::time_point when);

// The JSON of one event, without its line end: {"time", "event", "mac",
// for a change "changes" with each field's old and new value, "device"}.
// `leading` goes first inside the object (a key and value with a comma after
// them, or nothing).
std::string WatchEventJson(const std::string& stamp, const WatchEvent& event,
                           std::string_view leading = {});

// The line `watch` shows people for one event: the time, the word, the MAC,
// then the address and name, or each changed field old -> new; device texts
// made safe for a terminal. A site's name, when given, stands after the time.
std::string WatchEventTableLine(const std::string& stamp, const WatchEvent& event,
                                std::string_view site = {});

} // namespace ostrell
