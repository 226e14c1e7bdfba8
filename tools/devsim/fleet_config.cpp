/*
 * Builds simulated devices from a JSON list. Each entry starts as a generated device, and the
 * entry's keys then override single values through a table that maps key names to setters. The
 * factory block is worked out after the other keys, since it derives from the finished device, and
 * the login check comes last. Setters and checks throw ConfigError, which ParseFleetConfig catches
 * per device and returns as text; one bad entry rejects the whole list.
 */
#include "fleet_config.h"

#include "discovery/login_text.h"
#include "platform/private_file.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

namespace ostrell::devsim {
namespace {

using Json = nlohmann::json;

// Stays inside this source file: thrown by the helpers below and turned into the caller's error
// string in ParseFleetConfig.
struct ConfigError
{
    std::string message;
};

std::string Text(const Json& value, const std::string& key)
{
    if (!value.is_string()) {
        throw ConfigError{key + " must be a string"};
    }
    return value.get<std::string>();
}

std::uint64_t Number(const Json& value, const std::string& key, std::uint64_t max)
{
    // The type test has to come first, as reading a number from a string would make the JSON
    // library throw its own exception. The parser stores whole numbers without a sign as unsigned,
    // so -1, 5.0 and numbers beyond 64 bits are refused here.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max) {
        throw ConfigError{key + " must be a whole number from 0 to " + std::to_string(max)};
    }
    return value.get<std::uint64_t>();
}

std::string Address(const Json& value, const std::string& key)
{
    std::string text = Text(value, key);
    // Only the length is checked, so a text that is no address can be given on purpose. It must be
    // shorter than the field, which leaves at least one byte after it.
    if (text.size() >= DeviceInfo::kAddressFieldSize) {
        throw ConfigError{key + " is longer than its 63-byte field"};
    }
    return text;
}

// Pairs of hex digits and nothing else: no signs, blanks or "0x" that a
// number parser would let through.
std::string HexBytes(const Json& value, const std::string& key)
{
    const std::string text = Text(value, key);
    // An even length also guarantees that the two-character steps below stay inside the text. An
    // empty text passes and gives no bytes.
    if (text.size() % 2 != 0) {
        throw ConfigError{key + " must hold pairs of hex digits"};
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // from_chars with an unsigned type takes digits only: no sign, blank or "0x".
        unsigned byte = 0;
        const char* pair = text.data() + i;
        const auto [end, error] = std::from_chars(pair, pair + 2, byte, 16);
        // Both tests are needed: "g4" fails with an error, while "4g" reads the 4, reports success
        // and stops early, which only the end pointer shows. "4f6B" gives the two bytes 0x4F and
        // 0x6B.
        if (error != std::errc{} || end != pair + 2) {
            throw ConfigError{key + " must hold pairs of hex digits"};
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

using Setter = std::function<void(SimulatedDevice&, const Json&, const std::string&)>;

// The one list of keys a device entry may use, built on the first call and shared after that.
// ApplyFactory uses the same setters with a longer key name, which is why a setter takes the name
// for its messages as an argument.
const std::map<std::string, Setter>& DeviceKeys()
{
    static const std::map<std::string, Setter> keys = {
        {"serial", [](auto& d, auto& v, auto& k) { d.info.SetSerialNumber(Text(v, k)); }},
        {"model", [](auto& d, auto& v, auto& k) { d.info.SetDeviceModel(Text(v, k)); }},
        {"activated",
         [](auto& d, auto& v, auto& k) {
             // The range is checked before the cast, here and in the other narrowed numbers: 256
             // is refused instead of wrapping to 0.
             d.info.SetActivatedByte(static_cast<std::uint8_t>(Number(v, k, 255)));
         }},
        {"firmware",
         [](auto& d, auto& v, auto& k) {
             d.info.SetFirmwareVersion(static_cast<std::uint32_t>(Number(v, k, 0xFFFFFFFFu)));
         }},
        {"release_date", [](auto& d, auto& v, auto& k) { d.info.SetReleaseDate(Text(v, k)); }},
        {"name", [](auto& d, auto& v, auto& k) { d.info.SetDeviceNameBytes(Text(v, k)); }},
        // Raw name bytes, for names that are not valid UTF-8.
        {"name_hex", [](auto& d, auto& v, auto& k) { d.info.SetDeviceNameBytes(HexBytes(v, k)); }},
        {"dhcp", [](auto& d, auto& v,
                    auto& k) { d.info.SetDhcpByte(static_cast<std::uint8_t>(Number(v, k, 255))); }},
        {"ip", [](auto& d, auto& v, auto& k) { d.info.SetIpAddress(Address(v, k)); }},
        {"mask", [](auto& d, auto& v, auto& k) { d.info.SetSubnetMask(Address(v, k)); }},
        {"mac",
         [](auto& d, auto& v, auto& k) {
             // The form of the MAC is not checked, only that it is shorter than its area. An empty
             // or odd text is therefore possible, and commands are matched against it as text.
             const std::string mac = Text(v, k);
             if (mac.size() >= DeviceInfo::kMacAreaSize) {
                 throw ConfigError{"mac is longer than its field"};
             }
             d.info.SetMacAddress(mac);
         }},
        {"gateway", [](auto& d, auto& v, auto& k) { d.info.SetDefaultGateway(Address(v, k)); }},
        {"dns1", [](auto& d, auto& v, auto& k) { d.info.SetPrimaryDns(Address(v, k)); }},
        {"dns2", [](auto& d, auto& v, auto& k) { d.info.SetSecondaryDns(Address(v, k)); }},
        {"data_port",
         [](auto& d, auto& v, auto& k) {
             d.info.SetDataPort(static_cast<std::uint16_t>(Number(v, k, 65535)));
         }},
        {"web_port",
         [](auto& d, auto& v, auto& k) {
             d.info.SetWebPort(static_cast<std::uint16_t>(Number(v, k, 65535)));
         }},
        {"user", [](auto& d, auto& v, auto& k) { d.userName = Text(v, k); }},
        {"password", [](auto& d, auto& v, auto& k) { d.password = Text(v, k); }},
        {"reply",
         [](auto& d, auto& v, auto& k) {
             const std::string mode = Text(v, k);
             if (mode != "unicast" && mode != "broadcast") {
                 throw ConfigError{"reply must be \"unicast\" or \"broadcast\""};
             }
             d.replyMode = mode == "broadcast" ? ReplyMode::Broadcast : ReplyMode::Unicast;
         }},
        {"delay_ms", [](auto& d, auto& v,
                        auto& k) { d.delayMs = static_cast<std::uint32_t>(Number(v, k, 60000)); }},
        {"jitter_ms",
         [](auto& d, auto& v, auto& k) {
             d.jitterMs = static_cast<std::uint32_t>(Number(v, k, 60000));
         }},
        {"reply_size", [](auto& d, auto& v, auto& k) { d.shape.size = Number(v, k, 8192); }},
        {"ignores_commands",
         [](auto& d, auto& v, auto& k) { d.ignoresCommands = Number(v, k, 1) != 0; }},
    };
    return keys;
}

// The factory values: the same address keys as a device, applied to a copy.
void ApplyFactory(SimulatedDevice& device, const Json& factory)
{
    if (!factory.is_object()) {
        throw ConfigError{"factory must be an object"};
    }
    // Working on a copy keeps the factory values out of the device's current settings. The copy
    // starts from the finished device, so a setting that factory leaves out keeps the device's own
    // value: with just "ip" given, mask and gateway stay as they are. DHCP is the exception and
    // starts at 0.
    SimulatedDevice copy = device;
    copy.info.SetDhcpByte(0);
    for (const auto& [key, value] : factory.items()) {
        static const char* const kAllowed[] = {"dhcp", "ip", "mask", "gateway", "dns1", "dns2"};
        // Comparing with key, a std::string, compares the characters and not the pointers. Each
        // allowed name is also in DeviceKeys, so the lookup with at below cannot fail; a name
        // added here needs a setter there.
        if (std::find(std::begin(kAllowed), std::end(kAllowed), key) == std::end(kAllowed)) {
            throw ConfigError{"factory." + key + " is not a factory setting"};
        }
        DeviceKeys().at(key)(copy, value, "factory." + key);
    }
    // Just the network settings are taken over, with the MAC of the device, since no factory key
    // can change it. The rest of the copy is dropped.
    const auto block = copy.info.NetworkSettings();
    std::copy(block.begin(), block.end(), device.factorySettings.begin());
}

void CheckLogin(const SimulatedDevice& device)
{
    // Texts the login fields cannot carry whole could never match.
    const std::string limit = std::to_string(kMaxCredentialLength);
    const auto userFault = CheckLoginText(device.userName);
    // A NUL in the user name is not reported here but by the last test, which covers both texts,
    // so length faults are named first.
    if (device.userName.empty() || userFault == LoginTextFault::TooLong) {
        throw ConfigError{"user must be 1 to " + limit + " characters"};
    }
    const auto passwordFault = CheckLoginText(device.password);
    if (passwordFault == LoginTextFault::TooLong) {
        throw ConfigError{"password must be at most " + limit + " characters"};
    }
    if (userFault || passwordFault) {
        throw ConfigError{"user and password must not hold a NUL byte"};
    }
}

} // namespace

std::optional<std::vector<SimulatedDevice>>
ParseFleetConfig(const std::string& jsonText, const FleetOptions& defaults, std::string& error)
{
    // The false turns exceptions off: bad input gives a discarded value, which has to be tested
    // before root is used.
    const Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    const Json* devices = &root;
    if (root.is_object()) {
        // Requiring exactly one key catches misspelt or extra settings at the top level. It also
        // guarantees that "devices" exists, which the lookup on a const object below needs, as it
        // cannot add a missing key.
        if (!root.contains("devices") || root.size() != 1) {
            error = "the top level must be {\"devices\": [...]} or a list of devices";
            return std::nullopt;
        }
        devices = &root["devices"];
    }
    if (!devices->is_array()) {
        error = "devices must be a list";
        return std::nullopt;
    }
    std::vector<SimulatedDevice> fleet;
    std::uint32_t index = 0;
    for (const Json& entry : *devices) {
        const std::string where = "device " + std::to_string(index + 1) + ": ";
        try {
            if (!entry.is_object()) {
                throw ConfigError{"must be an object"};
            }
            // Index counts list entries from 0, so with an idBase of 10 the third device gets
            // identity 12. Messages count from 1 and call it device 3.
            SimulatedDevice device =
                GenerateDevice(defaults.idBase + index, defaults.ipBase + index, defaults);
            for (const auto& [key, value] : entry.items()) {
                // Left for later because the JSON library hands out keys in alphabetical order:
                // factory would come before gateway, ip and mask and miss their values. By the
                // same order name_hex follows name and wins if both are given.
                if (key == "factory") {
                    continue;
                }
                const auto setter = DeviceKeys().find(key);
                if (setter == DeviceKeys().end()) {
                    throw ConfigError{"unknown key " + key};
                }
                setter->second(device, value, key);
            }
            // Computed once the keys are applied, so that it reflects the configured device and
            // not the generated one. A factory object then replaces the result.
            device.factorySettings = StandardFactorySettings(device.info);
            if (entry.contains("factory")) {
                ApplyFactory(device, entry["factory"]);
            }
            CheckLogin(device);
            fleet.push_back(std::move(device));
        } catch (const ConfigError& failure) {
            error = where + failure.message;
            return std::nullopt;
        }
        ++index;
    }
    // An empty list is no error and gives an empty fleet.
    return fleet;
}

std::optional<std::vector<SimulatedDevice>>
LoadFleetConfig(const std::string& path, const FleetOptions& defaults, std::string& error)
{
    const auto text = platform::ReadFileBounded(path, kMaxFleetFileBytes, error);
    if (!text) {
        // The old text of error is read before the new one is assigned, so the cause stays in the
        // message.
        error = "cannot read " + path + ": " + error;
        return std::nullopt;
    }
    // Content cut off at the bound would mostly fail as invalid JSON, so the size is reported
    // first as the real cause.
    if (text->tooLarge) {
        error = path + " is larger than " + std::to_string(kMaxFleetFileBytes) +
                " bytes, more than a fleet file may hold";
        return std::nullopt;
    }
    auto fleet = ParseFleetConfig(text->content, defaults, error);
    if (!fleet) {
        // The prefixes add up from the inside out, as in "fleet.json: device 2: unknown key
        // colour".
        error = path + ": " + error;
    }
    return fleet;
}

} // namespace ostrell::devsim
