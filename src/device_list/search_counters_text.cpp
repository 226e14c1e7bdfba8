/*
 * Turns a search's counters into the lines of a tooltip. SearchCountersText writes a title, one
 * line per request entry, then one per interface with its drop reasons indented below. The helpers
 * above it choose the language key of a reason and the shown name of an interface. Lines are
 * joined by a leading newline, so the text does not end in one.
 */
#include "device_list/search_counters_text.h"

#include "discovery/device_text.h"
#include "i18n/lang_args.h"
#include "platform/ipv4_text.h"

#include <string_view>

namespace ostrell {
namespace {

// There is no default label, so a compiler that checks enum switches can point out a new reason
// without a key.
std::u16string_view ReasonKey(DropReason reason)
{
    switch (reason) {
    case DropReason::OtherInterface:
        return u"IDS_DROP_OTHER_INTERFACE";
    case DropReason::WrongSize:
        return u"IDS_DROP_WRONG_SIZE";
    case DropReason::WrongMagic:
        return u"IDS_DROP_WRONG_MAGIC";
    case DropReason::WrongCommand:
        return u"IDS_DROP_WRONG_COMMAND";
    case DropReason::RepeatOfKept:
        return u"IDS_DROP_REPEAT";
    case DropReason::OverBound:
        return u"IDS_DROP_OVER_BOUND";
    }
    return {};
}

// The system's name for the interface, shown as written; its index when it
// has none.
std::string InterfaceName(const ReceiveCounts& counts)
{
    // An unnamed interface with index 3 is shown as "#3". One that was not searched has this name
    // wrapped in the not-searched wording.
    std::string name =
        counts.name.empty() ? "#" + std::to_string(counts.index) : IsolatedDeviceText(counts.name);
    return counts.searched ? name : LangTextWith(u"IDS_STATS_NOT_SEARCHED", {name});
}

} // namespace

std::string SearchCountersText(const SearchCounters& counters)
{
    if (counters.requests.empty() && counters.interfaces.empty()) {
        return {};
    }
    std::string text = LangTextWith(u"IDS_STATS_TITLE", {});
    for (const RequestCounts& request : counters.requests) {
        // A directed search counts per range it asked.
        const bool directed = !request.target.empty();
        // Both keys take the same three arguments: whom was asked, requests sent, requests
        // refused. The address is turned to text only when there is no target.
        text +=
            "\n" + LangTextWith(directed ? u"IDS_STATS_REQUESTS_TO" : u"IDS_STATS_REQUESTS",
                                {directed ? request.target : platform::Ipv4Text(request.address),
                                 std::to_string(request.sent), std::to_string(request.refused)});
    }
    for (const ReceiveCounts& counts : counters.interfaces) {
        text += "\n" +
                LangTextWith(u"IDS_STATS_INTERFACE",
                             {InterfaceName(counts), std::to_string(counts.received),
                              std::to_string(counts.kept), std::to_string(counts.DroppedInAll())});
        for (const DropReason reason : kDropReasons) {
            // Reasons with a zero count get no line, so an interface that dropped nothing has just
            // its totals.
            if (counts.Dropped(reason) != 0) {
                text += "\n    " +
                        LangTextWith(ReasonKey(reason), {std::to_string(counts.Dropped(reason))});
            }
        }
    }
    return text;
}

} // namespace ostrell
