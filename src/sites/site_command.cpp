#include "sites/site_command.h"

#include "addressing/address_rule.h"
#include "device_export/output_formats.h"
#include "discovery/default_credentials.h"
#include "discovery/device_info.h"
#include "discovery/login_text.h"
#include "discovery/protocol.h"
#include "platform/secure_wipe.h"
#include "platform/utf8.h"

#include <array>
#include <nlohmann/json.hpp>

namespace ostrell::sites {
namespace {

using Json = nlohmann::json;

// Carries the reason alone; the id is added where it is caught, because the helpers do not know
// it.
struct Refused
{
    std::string reason;
};

constexpr std::array<std::pair<std::string_view, CommandVerb>, 5> kVerbs = {{
    {"set", CommandVerb::Set},
    {"batch", CommandVerb::Batch},
    {"reset", CommandVerb::Reset},
    {"reboot", CommandVerb::Reboot},
    {"search", CommandVerb::Search},
}};

// A key missing from this list refuses the command before its value is looked at, so a new field
// must be added here as well as in Read and SiteCommandJson.
constexpr std::array<std::string_view, 7> kCommandKeys = {"id",   "verb",     "mac",    "settings",
                                                          "user", "password", "confirm"};

// The member pointer lets one piece of code fill or print each of the address fields. dhcp is a
// boolean and is handled on its own.
struct AddressKey
{
    std::string_view key;
    std::optional<std::string> NetworkSettingsChange::*field;
};

constexpr std::array<AddressKey, 5> kAddressKeys = {{
    {"ip", &NetworkSettingsChange::ip},
    {"mask", &NetworkSettingsChange::mask},
    {"gateway", &NetworkSettingsChange::gateway},
    {"dns1", &NetworkSettingsChange::dns1},
    {"dns2", &NetworkSettingsChange::dns2},
}};

// The key must be present: at() would otherwise throw a JSON exception, which the catch for
// Refused does not take. The reference points into the document, so callers copy the text before
// WipeStrings runs.
const std::string& StringField(const Json& object, std::string_view key)
{
    const Json& value = object.at(std::string(key));
    if (!value.is_string()) {
        throw Refused{"field '" + std::string(key) + "' must be a string"};
    }
    return value.get_ref<const std::string&>();
}

// The reason names the field and never quotes the text, which may be a password and would go out
// with the answer.
void CheckLogin(std::string_view key, std::string_view text)
{
    const std::optional<LoginTextFault> fault = CheckLoginText(text);
    if (fault == LoginTextFault::TooLong) {
        throw Refused{"field '" + std::string(key) + "' is longer than " +
                      std::to_string(kMaxCredentialLength) + " bytes"};
    }
    if (fault == LoginTextFault::ContainsNul) {
        throw Refused{"field '" + std::string(key) + "' contains a NUL byte"};
    }
}

// An address as the device's record holds it: valid, and short enough for
// its field.
std::string AddressField(const std::string& key, const Json& item)
{
    if (!item.is_string()) {
        throw Refused{"field 'settings." + key + "' must be a string"};
    }
    const std::string& text = item.get_ref<const std::string&>();
    if (!IsValidAddress(text)) {
        throw Refused{"field 'settings." + key + "' is not a valid IPv4 address"};
    }
    if (text.size() >= DeviceInfo::kEditedAddressSize) {
        throw Refused{"field 'settings." + key + "' is longer than " +
                      std::to_string(DeviceInfo::kEditedAddressSize - 1) + " characters"};
    }
    return text;
}

std::string MacText(const Json& value, std::string_view field)
{
    if (!value.is_string()) {
        throw Refused{"field '" + std::string(field) + "' must be a string"};
    }
    const std::string& mac = value.get_ref<const std::string&>();
    if (mac.empty() || mac.size() > kMaxTargetMacLength) {
        throw Refused{"field '" + std::string(field) + "' must hold 1 to " +
                      std::to_string(kMaxTargetMacLength) + " characters"};
    }
    return mac;
}

std::vector<std::string> ReadMacList(const Json& value)
{
    if (!value.is_array()) {
        throw Refused{"field 'mac' must be a list of MAC addresses for batch"};
    }
    if (value.empty() || value.size() > kMaxBatchDevices) {
        throw Refused{"field 'mac' must name 1 to " + std::to_string(kMaxBatchDevices) +
                      " devices"};
    }
    std::vector<std::string> macs;
    for (const Json& item : value) {
        std::string mac = MacText(item, "mac");
        if (std::ranges::find(macs, mac) != macs.end()) {
            throw Refused{"the MAC address '" + platform::SanitizeUtf8(mac) + "' is listed twice"};
        }
        macs.push_back(std::move(mac));
    }
    return macs;
}

BatchRun ReadBatchRun(const Json& value)
{
    if (!value.is_object()) {
        throw Refused{"field 'settings' must be an object"};
    }
    for (const auto& [key, item] : value.items()) {
        if (key != "begin" && key != "end" && key != "gateway" && key != "dhcp") {
            throw Refused{"unknown field 'settings." + platform::SanitizeUtf8(key) + "'"};
        }
    }
    BatchRun run;
    if (value.contains("dhcp")) {
        if (value.at("dhcp") != true) {
            throw Refused{"field 'settings.dhcp' must be true: a batch turns DHCP on or gives "
                          "addresses"};
        }
        for (const char* key : {"begin", "end", "gateway"}) {
            if (value.contains(key)) {
                throw Refused{std::string("field 'settings.dhcp' cannot be combined with "
                                          "'settings.") +
                              key + "'"};
            }
        }
        return run;
    }
    if (!value.contains("begin") || !value.contains("gateway")) {
        throw Refused{"give 'settings.begin' and 'settings.gateway', or 'settings.dhcp'"};
    }
    run.begin = AddressField("begin", value.at("begin"));
    // An end that is given but unusable is refused: a typo must not turn
    // into a run without a limit.
    if (value.contains("end")) {
        run.end = AddressField("end", value.at("end"));
    }
    run.gateway = AddressField("gateway", value.at("gateway"));
    return run;
}

NetworkSettingsChange ReadSettings(const Json& value)
{
    if (!value.is_object()) {
        throw Refused{"field 'settings' must be an object"};
    }
    NetworkSettingsChange settings;
    for (const auto& [key, item] : value.items()) {
        if (key == "dhcp") {
            if (!item.is_boolean()) {
                throw Refused{"field 'settings.dhcp' must be true or false"};
            }
            settings.dhcp = item.get<bool>();
            continue;
        }
        const auto address = std::ranges::find(kAddressKeys, key, &AddressKey::key);
        if (address == kAddressKeys.end()) {
            throw Refused{"unknown field 'settings." + platform::SanitizeUtf8(key) + "'"};
        }
        settings.*(address->field) = AddressField(key, item);
    }
    if (settings.Empty()) {
        throw Refused{"field 'settings' changes nothing"};
    }
    return settings;
}

SiteCommand Read(const Json& json, std::string& id)
{
    if (!json.is_object()) {
        throw Refused{"the command is not a JSON object"};
    }
    for (const auto& item : json.items()) {
        if (std::ranges::find(kCommandKeys, item.key()) == kCommandKeys.end()) {
            throw Refused{"unknown field '" + platform::SanitizeUtf8(item.key()) + "'"};
        }
    }
    if (!json.contains("id")) {
        throw Refused{"field 'id' is missing"};
    }
    const std::string& idText = StringField(json, "id");
    if (idText.empty() || idText.size() > kMaxCommandIdBytes) {
        throw Refused{"field 'id' must hold 1 to " + std::to_string(kMaxCommandIdBytes) + " bytes"};
    }
    SiteCommand command;
    command.id = idText;
    id = idText;
    if (!json.contains("verb")) {
        throw Refused{"field 'verb' is missing"};
    }
    const std::string& verb = StringField(json, "verb");
    const auto known =
        std::ranges::find(kVerbs, verb, &std::pair<std::string_view, CommandVerb>::first);
    if (known == kVerbs.end()) {
        throw Refused{"unknown verb '" + platform::SanitizeUtf8(verb) + "'"};
    }
    command.verb = known->second;
    const bool toDevice = command.verb != CommandVerb::Search;
    if (json.contains("mac") != toDevice) {
        throw Refused{toDevice ? "field 'mac' is missing"
                               : "field 'mac' does not belong to search"};
    }
    if (command.verb == CommandVerb::Batch) {
        command.macs = ReadMacList(json.at("mac"));
    } else if (toDevice) {
        command.mac = MacText(json.at("mac"), "mac");
    }
    const bool takesSettings =
        command.verb == CommandVerb::Set || command.verb == CommandVerb::Batch;
    if (json.contains("settings") != takesSettings) {
        throw Refused{takesSettings ? "field 'settings' is missing"
                                    : "field 'settings' belongs to set and batch only"};
    }
    if (command.verb == CommandVerb::Set) {
        command.settings = ReadSettings(json.at("settings"));
    } else if (command.verb == CommandVerb::Batch) {
        command.batch = ReadBatchRun(json.at("settings"));
    }
    if (!toDevice && (json.contains("user") || json.contains("password"))) {
        throw Refused{"a search carries no login"};
    }
    command.user =
        json.contains("user") ? StringField(json, "user") : std::string(kDefaultUserName);
    if (command.user.empty()) {
        throw Refused{"field 'user' cannot be empty"};
    }
    CheckLogin("user", command.user);
    if (json.contains("password")) {
        command.password = StringField(json, "password");
        CheckLogin("password", command.password);
    }
    if (json.contains("confirm")) {
        const Json& confirm = json.at("confirm");
        if (!confirm.is_number_unsigned() || confirm.get<std::uint64_t>() < 1 ||
            confirm.get<std::uint64_t>() > kMaxConfirmS) {
            throw Refused{"field 'confirm' must be a whole number of seconds from 1 to " +
                          std::to_string(kMaxConfirmS)};
        }
        if (!toDevice) {
            throw Refused{"field 'confirm' does not belong to search"};
        }
        command.confirmS = confirm.get<std::uint32_t>();
    }
    return command;
}

// The parsed document holds the password too: its strings are wiped before
// it goes.
void WipeStrings(Json& json)
{
    if (json.is_string()) {
        platform::SecureWipe(json.get_ref<std::string&>());
    } else if (json.is_structured()) {
        for (Json& item : json) {
            WipeStrings(item);
        }
    }
}

} // namespace

std::string_view VerbWord(CommandVerb verb)
{
    for (const auto& [word, known] : kVerbs) {
        if (known == verb) {
            return word;
        }
    }
    return {};
}

SiteCommand::SiteCommand(SiteCommand&& other) noexcept
    : id(std::move(other.id)), verb(other.verb), mac(std::move(other.mac)),
      macs(std::move(other.macs)), settings(std::move(other.settings)),
      batch(std::move(other.batch)), user(std::move(other.user)),
      password(std::move(other.password)), confirmS(other.confirmS)
{
    platform::SecureWipe(other.password);
}

SiteCommand& SiteCommand::operator=(SiteCommand&& other) noexcept
{
    if (this != &other) {
        id = std::move(other.id);
        verb = other.verb;
        mac = std::move(other.mac);
        macs = std::move(other.macs);
        settings = std::move(other.settings);
        batch = std::move(other.batch);
        user = std::move(other.user);
        platform::SecureWipe(password);
        password = std::move(other.password);
        platform::SecureWipe(other.password);
        confirmS = other.confirmS;
    }
    return *this;
}

SiteCommand::~SiteCommand()
{
    platform::SecureWipe(password);
}

std::variant<SiteCommand, CommandRefusal> ReadSiteCommand(std::string_view payload)
{
    // Checked before parsing, which also bounds how deeply the document can nest and so how far
    // WipeStrings recurses.
    if (payload.size() > kMaxCommandBytes) {
        return CommandRefusal{
            {}, "the command is larger than " + std::to_string(kMaxCommandBytes) + " bytes"};
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value instead.
    Json json = Json::parse(payload, nullptr, false);
    if (json.is_discarded()) {
        return CommandRefusal{{}, "the command is not valid JSON"};
    }
    std::string id;
    // Filled in rather than returned from inside the try, so that success and refusal both pass
    // through WipeStrings.
    std::variant<SiteCommand, CommandRefusal> result;
    try {
        result = Read(json, id);
    } catch (const Refused& refused) {
        result = CommandRefusal{std::move(id), refused.reason};
    }
    WipeStrings(json);
    return result;
}

std::string SiteCommandJson(const SiteCommand& command)
{
    std::string json =
        "{\"id\": " + JsonString(command.id) + ", \"verb\": " + JsonString(VerbWord(command.verb));
    if (command.verb == CommandVerb::Search) {
        return json + "}";
    }
    if (command.verb == CommandVerb::Batch) {
        std::string list;
        for (const std::string& mac : command.macs) {
            list += (list.empty() ? "" : ", ") + JsonString(mac);
        }
        json += ", \"mac\": [" + list + "], \"settings\": ";
        if (command.batch.begin) {
            json += "{\"begin\": " + JsonString(*command.batch.begin);
            if (!command.batch.end.empty()) {
                json += ", \"end\": " + JsonString(command.batch.end);
            }
            json += ", \"gateway\": " + JsonString(command.batch.gateway) + "}";
        } else {
            json += "{\"dhcp\": true}";
        }
    } else {
        json += ", \"mac\": " + JsonString(command.mac);
    }
    if (command.verb == CommandVerb::Set) {
        std::string settings;
        for (const AddressKey& address : kAddressKeys) {
            if (const auto& text = command.settings.*(address.field)) {
                settings += (settings.empty() ? "" : ", ") + JsonString(address.key) + ": " +
                            JsonString(*text);
            }
        }
        if (command.settings.dhcp) {
            settings += std::string(settings.empty() ? "" : ", ") +
                        "\"dhcp\": " + (*command.settings.dhcp ? "true" : "false");
        }
        json += ", \"settings\": {" + settings + "}";
    }
    json += ", \"user\": " + JsonString(command.user) +
            ", \"password\": " + JsonString(command.password);
    if (command.confirmS) {
        json += ", \"confirm\": " + std::to_string(*command.confirmS);
    }
    return json + "}";
}

} // namespace ostrell::sites
