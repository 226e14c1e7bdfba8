#include "site_console/state_reader.h"

#include "device_export/column_names.h"
#include "platform/utf8.h"
#include "sites/site_command.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>

namespace ostrell::site_console {
namespace {

using Json = nlohmann::json;
namespace column = column_name;

struct Refused
{
    std::string reason;
};

// How deep objects and arrays nest, strings skipped; counted before parsing
// so that no deep document is ever built.
std::size_t Nesting(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

Json Parse(std::string_view payload, std::string_view what)
{
    if (payload.size() > kMaxStatePayloadBytes) {
        throw Refused{std::string(what) + " is larger than " +
                      std::to_string(kMaxStatePayloadBytes) + " bytes"};
    }
    if (Nesting(payload) > kMaxNesting) {
        throw Refused{std::string(what) + " nests deeper than " + std::to_string(kMaxNesting) +
                      " levels"};
    }
    Json json = Json::parse(payload, nullptr, false);
    if (json.is_discarded()) {
        throw Refused{std::string(what) + " is not valid JSON"};
    }
    if (!json.is_object()) {
        throw Refused{std::string(what) + " is not a JSON object"};
    }
    return json;
}

const Json& Field(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end()) {
        throw Refused{"field '" + std::string(key) + "' is missing"};
    }
    return *found;
}

std::string Text(const Json& object, std::string_view key, std::size_t maxBytes = kMaxTextBytes)
{
    const Json& value = Field(object, key);
    if (!value.is_string()) {
        throw Refused{"field '" + std::string(key) + "' must be a string"};
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() > maxBytes) {
        throw Refused{"field '" + std::string(key) + "' is longer than " +
                      std::to_string(maxBytes) + " bytes"};
    }
    return text;
}

bool Boolean(const Json& object, std::string_view key)
{
    const Json& value = Field(object, key);
    if (!value.is_boolean()) {
        throw Refused{"field '" + std::string(key) + "' must be true or false"};
    }
    return value.get<bool>();
}

std::uint64_t Number(const Json& object, std::string_view key, std::uint64_t highest)
{
    const Json& value = Field(object, key);
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > highest) {
        throw Refused{"field '" + std::string(key) + "' must be a whole number from 0 to " +
                      std::to_string(highest)};
    }
    return value.get<std::uint64_t>();
}

enum class Kind
{
    Text,
    Boolean,
    Port,
};

// The record's fields by their JSON keys (the CLI's), with where each goes.
struct RecordKey
{
    std::string_view key;
    Kind kind;
    std::string DeviceRecord::*text = nullptr;
    bool DeviceRecord::*boolean = nullptr;
    std::uint16_t DeviceRecord::*port = nullptr;
};

constexpr RecordKey TextKey(std::string_view key, std::string DeviceRecord::*field)
{
    return {key, Kind::Text, field, nullptr, nullptr};
}
constexpr RecordKey BoolKey(std::string_view key, bool DeviceRecord::*field)
{
    return {key, Kind::Boolean, nullptr, field, nullptr};
}
constexpr RecordKey PortKey(std::string_view key, std::uint16_t DeviceRecord::*field)
{
    return {key, Kind::Port, nullptr, nullptr, field};
}

// The three marks are read apart: they are not fields of the record.
constexpr std::array<RecordKey, 19> kRecordKeys = {{
    TextKey(column::kName, &DeviceRecord::name),
    TextKey(column::kModel, &DeviceRecord::model),
    TextKey(column::kSerial, &DeviceRecord::serial),
    TextKey(column::kFirmware, &DeviceRecord::firmware),
    BoolKey(column::kDhcp, &DeviceRecord::dhcp),
    TextKey(column::kIp, &DeviceRecord::ip),
    TextKey(column::kMask, &DeviceRecord::mask),
    TextKey(column::kGateway, &DeviceRecord::gateway),
    TextKey(column::kDns1, &DeviceRecord::dns1),
    TextKey(column::kDns2, &DeviceRecord::dns2),
    TextKey(column::kMac, &DeviceRecord::mac),
    PortKey(column::kWebPort, &DeviceRecord::webPort),
    PortKey(column::kDataPort, &DeviceRecord::dataPort),
    TextKey(column::kReleaseDate, &DeviceRecord::releaseDate),
    BoolKey(column::kActivated, &DeviceRecord::activated),
    TextKey(column::kInterface, &DeviceRecord::interfaceAddress),
    {column::kSameSubnet, Kind::Boolean},
    {column::kIpConflict, Kind::Boolean},
    {column::kMacConflict, Kind::Boolean},
}};

DeviceRecord ReadRecord(const Json& json)
{
    DeviceRecord record;
    for (const RecordKey& key : kRecordKeys) {
        if (key.text != nullptr) {
            record.*(key.text) = Text(json, key.key);
        } else if (key.boolean != nullptr) {
            record.*(key.boolean) = Boolean(json, key.key);
        } else if (key.port != nullptr) {
            record.*(key.port) = static_cast<std::uint16_t>(
                Number(json, key.key, std::numeric_limits<std::uint16_t>::max()));
        }
    }
    if (record.mac.empty()) {
        throw Refused{"field 'mac' is empty"};
    }
    if (!Boolean(json, column::kSameSubnet)) {
        // The agent knows the prefix, the JSON does not.
        SetMark(record.marks, {MarkKind::WrongSubnet, {record.interfaceAddress, ""}});
    }
    Boolean(json, column::kIpConflict);
    if (Boolean(json, column::kMacConflict)) {
        SetMark(record.marks, {MarkKind::MacConflict, {}});
    }
    return record;
}

// One changed field's old or new value, as RecordField holds it.
RecordField ChangeValue(const RecordKey& key, const Json& change, std::string_view which)
{
    const Json& value = Field(change, which);
    const std::string where = "field 'changes." + std::string(key.key) + "." + std::string(which);
    switch (key.kind) {
    case Kind::Text:
        if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxTextBytes) {
            throw Refused{where + "' must be a string of at most " + std::to_string(kMaxTextBytes) +
                          " bytes"};
        }
        return {key.key, value.get<std::string>(), true};
    case Kind::Boolean:
        if (!value.is_boolean()) {
            throw Refused{where + "' must be true or false"};
        }
        return {key.key, value.get<bool>() ? "true" : "false", false};
    case Kind::Port:
        break;
    }
    if (!value.is_number_unsigned() ||
        value.get<std::uint64_t>() > std::numeric_limits<std::uint16_t>::max()) {
        throw Refused{where + "' must be a port number"};
    }
    return {key.key, std::to_string(value.get<std::uint64_t>()), false};
}

std::vector<WatchFieldChange> ReadChanges(const Json& json)
{
    const Json& changes = Field(json, "changes");
    if (!changes.is_object() || changes.empty()) {
        throw Refused{"field 'changes' must be an object naming at least one field"};
    }
    std::vector<WatchFieldChange> read;
    // In the order of the record's keys, as the agent's watch gives them.
    for (const RecordKey& key : kRecordKeys) {
        const auto change = changes.find(key.key);
        if (change == changes.end()) {
            continue;
        }
        if (!change->is_object()) {
            throw Refused{"field 'changes." + std::string(key.key) + "' must be an object"};
        }
        read.push_back({ChangeValue(key, *change, "old"), ChangeValue(key, *change, "new")});
    }
    if (read.size() != changes.size()) {
        for (const auto& item : changes.items()) {
            if (std::ranges::find(kRecordKeys, item.key(), &RecordKey::key) == kRecordKeys.end()) {
                throw Refused{"field 'changes." + platform::SanitizeUtf8(item.key()) +
                              "' names no field of a device"};
            }
        }
    }
    return read;
}

template <typename Report, typename Reader>
std::variant<Report, ReadFault> Guarded(std::string_view payload, std::string_view what,
                                        Reader&& reader)
{
    try {
        return reader(Parse(payload, what));
    } catch (const Refused& refused) {
        return ReadFault{refused.reason};
    } catch (const Json::exception& error) {
        // Only a wrong type could get past the checks above; never expected.
        return ReadFault{std::string(what) + " could not be read: " + error.what()};
    }
}

} // namespace

std::variant<AgentReport, ReadFault> ReadAgentReport(std::string_view payload)
{
    return Guarded<AgentReport>(payload, "the agent's payload", [](const Json& json) {
        AgentReport report;
        const std::string state = Text(json, "state");
        if (state != "online" && state != "offline") {
            throw Refused{"field 'state' must be online or offline"};
        }
        report.online = state == "online";
        report.bdSeq = Number(json, "bd_seq", std::numeric_limits<std::uint64_t>::max());
        if (!report.online) {
            return report;
        }
        report.version = Text(json, "version");
        const Json& interfaces = Field(json, "interfaces");
        if (!interfaces.is_array() || interfaces.size() > kMaxInterfaces) {
            throw Refused{"field 'interfaces' must be a list of at most " +
                          std::to_string(kMaxInterfaces) + " texts"};
        }
        for (const Json& address : interfaces) {
            if (!address.is_string() ||
                address.get_ref<const std::string&>().size() > kMaxTextBytes) {
                throw Refused{"field 'interfaces' must be a list of texts"};
            }
            report.interfaces.push_back(address.get<std::string>());
        }
        report.everyS = static_cast<std::uint32_t>(
            Number(json, "every", std::numeric_limits<std::uint32_t>::max()));
        report.started = Text(json, "started");
        if (json.contains("connected")) {
            report.connected = Text(json, "connected");
        }
        return report;
    });
}

std::variant<sites::DeviceState, ReadFault> ReadDeviceState(std::string_view payload)
{
    return Guarded<sites::DeviceState>(payload, "the device state", [](const Json& json) {
        sites::DeviceState state;
        state.record = ReadRecord(json);
        state.present = Boolean(json, "present");
        state.firstSeen = Text(json, "first_seen");
        state.lastSeen = Text(json, "last_seen");
        return state;
    });
}

std::variant<EventReport, ReadFault> ReadEventReport(std::string_view payload)
{
    return Guarded<EventReport>(payload, "the event", [](const Json& json) {
        EventReport report;
        report.seq = Number(json, "seq", std::numeric_limits<std::uint64_t>::max());
        report.time = Text(json, "time");
        const std::string word = Text(json, "event");
        constexpr std::array kKinds{WatchEventKind::Joined, WatchEventKind::Left,
                                    WatchEventKind::Changed};
        const auto kind = std::ranges::find(kKinds, word, EventWord);
        if (kind == kKinds.end()) {
            throw Refused{"field 'event' must be joined, left or changed"};
        }
        report.event.kind = *kind;
        const Json& device = Field(json, "device");
        if (!device.is_object()) {
            throw Refused{"field 'device' must be an object"};
        }
        report.event.device = ReadRecord(device);
        if (Text(json, "mac") != report.event.device.mac) {
            throw Refused{"field 'mac' is not the device's"};
        }
        if (report.event.kind == WatchEventKind::Changed) {
            report.event.changes = ReadChanges(json);
        } else if (json.contains("changes")) {
            throw Refused{"field 'changes' belongs to a change only"};
        }
        return report;
    });
}

std::variant<AnswerReport, ReadFault> ReadAnswerReport(std::string_view payload)
{
    return Guarded<AnswerReport>(payload, "the answer", [](const Json& json) {
        AnswerReport report;
        report.id = Text(json, "id", sites::kMaxCommandIdBytes);
        const std::string word = Text(json, "state");
        bool known = false;
        for (const sites::AnswerState state :
             {sites::AnswerState::Accepted, sites::AnswerState::Sent, sites::AnswerState::Confirmed,
              sites::AnswerState::NotConfirmed, sites::AnswerState::Refused}) {
            if (sites::AnswerWord(state) == word) {
                report.state = state;
                known = true;
            }
        }
        if (!known) {
            throw Refused{"field 'state' names no answer"};
        }
        if (json.contains("reason")) {
            report.reason = Text(json, "reason", kMaxReasonBytes);
        }
        if (json.contains("mac")) {
            report.mac = Text(json, "mac");
        }
        return report;
    });
}

} // namespace ostrell::site_console
