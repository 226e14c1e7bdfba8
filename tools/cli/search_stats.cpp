/*
 * Formats one set of search counters in two ways, as lines for people and as a single JSON object
 * for scripts. Both walk the requests first and the interfaces second, and in both an empty target
 * means that the request is labelled by its address instead. The JSON text ends without a newline,
 * which is left to the caller.
 */
#include "cli/search_stats.h"

#include "device_export/output_formats.h"
#include "device_export/terminal_safe.h"
#include "platform/ipv4_text.h"

#include <sstream>

namespace ostrell::cli {
namespace {

// An interface without a name is shown by its number, so index 3 becomes "interface 3".
std::string InterfaceLabel(const ReceiveCounts& counts)
{
    std::string label = counts.name.empty() ? "interface " + std::to_string(counts.index)
                                            : TableFieldText(counts.name);
    if (!counts.searched) {
        label += " (not searched)";
    }
    return label;
}

} // namespace

std::string FormatSearchStatsWords(const SearchCounters& counters)
{
    std::ostringstream out;
    for (const RequestCounts& request : counters.requests) {
        out << (request.target.empty() ? "requests from " + platform::Ipv4Text(request.address)
                                       : "requests to " + request.target)
            << ": sent " << request.sent << ", refused " << request.refused << '\n';
    }
    for (const ReceiveCounts& counts : counters.interfaces) {
        out << InterfaceLabel(counts) << ": received " << counts.received << ", kept "
            << counts.kept << ", passed over " << counts.DroppedInAll();
        // The first reason shown opens the parenthesis and later ones follow a comma, so counts of
        // 3, 0 and 4 give two entries. The closing parenthesis depends on DroppedInAll, which must
        // therefore be nonzero exactly when some single reason is.
        const char* separator = " (";
        for (const DropReason reason : kDropReasons) {
            if (counts.Dropped(reason) != 0) {
                out << separator << DropReasonWords(reason) << ' ' << counts.Dropped(reason);
                separator = ", ";
            }
        }
        out << (counts.DroppedInAll() != 0 ? ")\n" : "\n");
    }
    // With no interface entry the text would end after the requests, so the silence is stated;
    // counters without requests either give an empty string.
    if (counters.interfaces.empty() && !counters.requests.empty()) {
        out << "no datagram came in\n";
    }
    return out.str();
}

std::string FormatSearchStatsJson(const SearchCounters& counters)
{
    std::ostringstream out;
    out << "{\"requests\":[";
    for (std::size_t i = 0; i < counters.requests.size(); ++i) {
        const RequestCounts& request = counters.requests[i];
        out << (i == 0 ? "" : ",") << "{"
            << (request.target.empty()
                    ? "\"address\":" + JsonString(platform::Ipv4Text(request.address))
                    : "\"target\":" + JsonString(request.target))
            << ",\"sent\":" << request.sent << ",\"refused\":" << request.refused << '}';
    }
    out << "],\"interfaces\":[";
    for (std::size_t i = 0; i < counters.interfaces.size(); ++i) {
        const ReceiveCounts& counts = counters.interfaces[i];
        out << (i == 0 ? "" : ",") << "{\"name\":" << JsonString(counts.name)
            << ",\"index\":" << counts.index
            << ",\"searched\":" << (counts.searched ? "true" : "false")
            << ",\"received\":" << counts.received << ",\"kept\":" << counts.kept
            << ",\"dropped\":{";
        // The keys go between the quotes unescaped, unlike names and targets, so DropReasonKey
        // must return text that needs no JSON escaping.
        for (std::size_t r = 0; r < kDropReasons.size(); ++r) {
            out << (r == 0 ? "" : ",") << '"' << DropReasonKey(kDropReasons[r])
                << "\":" << counts.Dropped(kDropReasons[r]);
        }
        out << "}}";
    }
    out << "]}";
    return out.str();
}

} // namespace ostrell::cli
