#include "sites/site_payloads.h"

#include "device_export/output_formats.h"

namespace ostrell::sites {

std::string BirthJson(const Birth& birth)
{
    std::string interfaces;
    for (const std::string& address : birth.interfaces) {
        interfaces += (interfaces.empty() ? "" : ", ") + JsonString(address);
    }
    return "{\"state\": \"online\", \"bd_seq\": " + std::to_string(birth.bdSeq) +
           ", \"version\": " + JsonString(birth.version) + ", \"interfaces\": [" + interfaces +
           "], \"every\": " + std::to_string(birth.everyS) +
           ", \"started\": " + JsonString(birth.started) +
           (birth.connected.empty() ? "" : ", \"connected\": " + JsonString(birth.connected)) + "}";
}

std::string WillJson(std::uint64_t bdSeq)
{
    return "{\"state\": \"offline\", \"bd_seq\": " + std::to_string(bdSeq) + "}";
}

std::string DeviceStateJson(const DeviceState& state)
{
    std::string json = FormatJsonLine(state.record);
    // The 2 depends on FormatJsonLine ending in one brace and a one-character line end. The
    // payload itself then has no line end.
    json.resize(json.size() - 2); // its closing brace and line end
    return json + ", \"present\": " + (state.present ? "true" : "false") +
           ", \"first_seen\": " + JsonString(state.firstSeen) +
           ", \"last_seen\": " + JsonString(state.lastSeen) + "}";
}

std::string EventJson(std::uint64_t seq, const std::string& stamp, const WatchEvent& event)
{
    // The fragment ends in a comma because the event's own keys follow it.
    return WatchEventJson(stamp, event, "\"seq\": " + std::to_string(seq) + ", ");
}

std::string_view AnswerWord(AnswerState state)
{
    // Without a default case, compilers can warn when a new state has no word.
    switch (state) {
    case AnswerState::Accepted:
        return "accepted";
    case AnswerState::Sent:
        return "sent";
    case AnswerState::Confirmed:
        return "confirmed";
    case AnswerState::NotConfirmed:
        return "not confirmed";
    case AnswerState::Refused:
        break;
    }
    return "refused";
}

std::string AnswerJson(std::string_view id, AnswerState state, std::string_view reason,
                       std::string_view mac)
{
    std::string json =
        "{\"id\": " + JsonString(id) + ", \"state\": " + JsonString(AnswerWord(state));
    if (!mac.empty()) {
        json += ", \"mac\": " + JsonString(mac);
    }
    if (!reason.empty()) {
        json += ", \"reason\": " + JsonString(reason);
    }
    return json + "}";
}

} // namespace ostrell::sites
